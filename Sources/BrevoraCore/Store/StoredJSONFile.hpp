#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The untyped half of a JSON file store: one file holding {"schemaVersion": n, "value": v}, written whole
// and atomically, read back with a check of the version.
//
// Only the content decides that a file is damaged: one that is not a readable envelope is discarded (see
// discardUnreadable). Nothing in this process writes over a file, until a later load has read it, that
//   - could not be read because of the system's state (no descriptor or memory left, no permission, an I/O
//     error): the caller goes on without it and loads again later;
//   - was written by a newer build (its version above ours): whole and readable to that build, so running an
//     older one for a while loses nothing;
//   - is damaged but could not be moved aside where a copy is kept: deleting it would lose the only copy.
// Every discard, move aside and deletion, and every file left as it is, gets one line in the log, with the
// file's path and the reason.
struct StoredJSONFile {
    std::filesystem::path url;
    std::int64_t schemaVersion = 1;
    bool excludesFolderFromBackup = false;
    bool keepsUnreadableCopy = false;

    // The envelope's "value" member, or absent: there is no file (nothing is created), it was damaged and is
    // discarded now, or it is unavailable, and then `unavailable` says why.
    struct Loaded {
        std::optional<nlohmann::json> value;
        std::optional<std::string> unavailable;
    };
    Loaded loadValue(Date now) const;

    // Throws, writing nothing, when the folder cannot be secured, the value holds a number that JSON cannot
    // carry (NaN, infinity) or text that is not UTF-8, or the file could not be read this run.
    void saveValue(const nlohmann::json& value) const;

    // Moves the file aside as a corrupt copy or deletes it, as the store is set up, and logs it with `reason`;
    // never fails.
    void discardUnreadable(Date now, std::string_view reason) const;

    // The file renamed to "<base>.corrupt-<stamp>.json" (or "-2", "-3", … before ".json" when that is taken);
    // never fails. When the rename fails, `error` holds the system's error number and the file stays where it is,
    // held as one that could not be read. A folder in the file's place is moved as a whole, never emptied.
    struct MovedAside {
        std::filesystem::path copy;
        int error = 0;
    };
    MovedAside quarantine(Date now) const;

    // A missing file is no error. A file held since an unavailable load may be deleted: the user asked.
    void delete_() const;

    // Marks the file as one nothing may write over in this run, and logs why.
    void hold(const std::string& reason) const;

    // The compact text of the envelope: sorted keys, "/" unescaped.
    static std::string encodeEnvelope(std::int64_t schemaVersion, const nlohmann::json& value);

    friend bool operator==(const StoredJSONFile&, const StoredJSONFile&) = default;
};

} // namespace brevora
