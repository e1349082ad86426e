#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The untyped half of a JSON file store: one file holding {"schemaVersion": n, "value": v}, written whole
// and atomically, read back with a check of the version.
struct StoredJSONFile {
    std::filesystem::path url;
    std::int64_t schemaVersion = 1;
    bool excludesFolderFromBackup = false;
    bool keepsUnreadableCopy = false;

    // The envelope's "value" member, or absent. A missing file reads as absent and creates nothing; a file
    // that is not a readable envelope of this version or older is discarded (see discardUnreadable) first.
    std::optional<nlohmann::json> loadValue(Date now) const;

    // Throws, writing nothing, when the folder cannot be secured or the value holds a number that JSON cannot
    // carry (NaN, infinity) or text that is not UTF-8.
    void saveValue(const nlohmann::json& value) const;

    // Moves the file aside as a corrupt copy or deletes it, as the store is set up; never fails.
    void discardUnreadable(Date now) const;

    // The file renamed to "<base>.corrupt-<stamp>.json" (or "-2", "-3", … before ".json" when that is
    // taken), deleted when the rename fails; never fails. A folder in the file's place is never deleted.
    void quarantine(Date now) const;

    void delete_() const;

    // The compact text of the envelope: sorted keys, "/" unescaped.
    static std::string encodeEnvelope(std::int64_t schemaVersion, const nlohmann::json& value);

    friend bool operator==(const StoredJSONFile&, const StoredJSONFile&) = default;
};

} // namespace brevora
