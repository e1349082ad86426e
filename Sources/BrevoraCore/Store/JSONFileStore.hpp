#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Store/StoredJSONFile.hpp"
#include "BrevoraCore/Support/Date.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

// One value of type Value kept in one JSON file inside a versioned envelope. A plain value: it touches the
// disk only in its operations, and copies are interchangeable. Value converts to and from nlohmann::json;
// dates inside it are written as seconds since 2001.
template <typename Value>
class JSONFileStore {
public:
    JSONFileStore(std::filesystem::path url, std::int64_t schemaVersion, bool excludesFolderFromBackup,
                  bool keepsUnreadableCopy)
        : file_{std::move(url), schemaVersion, excludesFolderFromBackup, keepsUnreadableCopy} {}

    const std::filesystem::path& url() const { return file_.url; }
    std::int64_t schemaVersion() const { return file_.schemaVersion; }
    bool excludesFolderFromBackup() const { return file_.excludesFolderFromBackup; }
    bool keepsUnreadableCopy() const { return file_.keepsUnreadableCopy; }

    // The stored value, or absent when there is no file or it cannot be read back; an unreadable file is
    // moved aside (stamped with `now`) or deleted. Never throws.
    std::optional<Value> load(Date now) const {
        auto json = file_.loadValue(now);
        if (!json) return std::nullopt;
        try {
            return json->template get<Value>();
        } catch (const std::exception&) {
            file_.discardUnreadable(now);
            return std::nullopt;
        }
    }

    // Throws the folder, encoding or write error; the previous file is then unchanged.
    void save(const Value& value) const {
        nlohmann::json json;
        try {
            json = value;
        } catch (const std::exception& error) {
            throw Error("Couldn't encode " + file_.url.filename().string() + ": " + error.what());
        }
        file_.saveValue(json);
    }

    // A missing file is no error.
    void delete_() const { file_.delete_(); }

    void quarantine(Date now) const { file_.quarantine(now); }

    friend bool operator==(const JSONFileStore&, const JSONFileStore&) = default;

private:
    StoredJSONFile file_;
};

} // namespace brevora
