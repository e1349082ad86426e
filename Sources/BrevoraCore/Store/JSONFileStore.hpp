#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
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
    // A file longer than `ceiling` is damaged, and read no further.
    JSONFileStore(std::filesystem::path url, std::int64_t schemaVersion, bool excludesFolderFromBackup,
                  bool keepsUnreadableCopy, std::uintmax_t ceiling = std::numeric_limits<std::uintmax_t>::max())
        : file_{std::move(url), schemaVersion, excludesFolderFromBackup, keepsUnreadableCopy, ceiling} {}

    const std::filesystem::path& url() const { return file_.url; }
    std::int64_t schemaVersion() const { return file_.schemaVersion; }
    bool excludesFolderFromBackup() const { return file_.excludesFolderFromBackup; }
    bool keepsUnreadableCopy() const { return file_.keepsUnreadableCopy; }
    std::uintmax_t ceiling() const { return file_.ceiling; }

    // The stored value, or absent: there is no file, it could not be read back (and is moved aside, stamped
    // with `now`, or deleted), or it is unavailable (left as it is: unreadable now, or a newer build's; saves
    // are refused until a later load reads it, and `unavailable` says why). Never throws.
    struct Loaded {
        std::optional<Value> value;
        std::optional<std::string> unavailable;
    };
    Loaded loadReporting(Date now) const {
        auto loaded = file_.loadValue(now);
        if (!loaded.value) return {std::nullopt, std::move(loaded.unavailable)};
        try {
            return {loaded.value->template get<Value>(), std::nullopt};
        } catch (const std::exception&) {
            file_.discardUnreadable(now);
            return {};
        }
    }
    std::optional<Value> load(Date now) const { return loadReporting(now).value; }

    // Throws the folder, encoding or write error, or refuses a file that could not be read this run; the
    // previous file is then unchanged.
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
