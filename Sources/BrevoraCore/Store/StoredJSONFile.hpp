#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The untyped half of a JSON file store: one file holding {"schemaVersion": n, "value": v}, written whole
// and atomically, read back with a check of the version.
//
// Only the content decides that a file is damaged: one that is not a readable envelope is discarded, and each
// discard is logged with the path and the reason. Left exactly as it is, and not written over in this process
// until a later load reads it: a file the system could not read now (no descriptor or memory left, no access,
// an I/O error), one a newer build wrote (version above ours), and a damaged one that could not be moved aside.
struct StoredJSONFile {
    std::filesystem::path url;
    std::int64_t schemaVersion = 1;
    bool excludesFolderFromBackup = false;
    bool keepsUnreadableCopy = false;
    // The longest file read; a longer one is damaged, and read no further.
    std::uintmax_t ceiling = std::numeric_limits<std::uintmax_t>::max();

    // The envelope's "value" member, or absent: there is no file (nothing is created), it was damaged and is
    // discarded now, or it is unavailable, and then `unavailable` says why.
    struct Loaded {
        std::optional<nlohmann::json> value;
        std::optional<std::string> unavailable;
    };
    Loaded loadValue(Date now) const;

    // Throws, writing nothing, when the folder cannot be secured, the value holds a number that JSON cannot
    // carry (NaN, infinity) or text that is not UTF-8, or the file is left as it is in this run.
    void saveValue(const nlohmann::json& value) const;

    // A value that does not decode: moved aside or deleted, as the store is set up, and logged; never fails.
    void discardUnreadable(Date now) const;

    // The file renamed to "<base>.corrupt-<stamp>.json" (or "-2", "-3", … before ".json" when that is taken);
    // never fails: when the rename fails, the file stays and is held. A folder there is moved whole, never emptied.
    void quarantine(Date now) const;

    // A missing file is no error. A file held since an unavailable load may be deleted: the user asked.
    void delete_() const;

    // The compact text of the envelope: sorted keys, "/" unescaped.
    static std::string encodeEnvelope(std::int64_t schemaVersion, const nlohmann::json& value);

    friend bool operator==(const StoredJSONFile&, const StoredJSONFile&) = default;
};

} // namespace brevora
