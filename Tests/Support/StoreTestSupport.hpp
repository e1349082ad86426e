/*
 * Gives tests a sample value that goes to JSON and back, plus probes of the file system. The
 * probes turn a failed lookup into an ordinary result, so a test compares it instead of catching
 * an exception.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora::testing {

// A stored value with a bit of everything a real one holds.
struct Sample {
    std::string name;
    double ratio = 0;
    Date when;
    std::vector<std::int64_t> counts;
    std::map<std::string, std::string> tags;
    friend bool operator==(const Sample&, const Sample&) = default;
};

inline void to_json(nlohmann::json& json, const Sample& sample) {
    json = {{"name", sample.name}, {"ratio", sample.ratio}, {"when", sample.when}, {"counts", sample.counts},
            {"tags", sample.tags}};
}

inline void from_json(const nlohmann::json& json, Sample& sample) {
    // at() throws on a missing key, so no member silently keeps its default.
    json.at("name").get_to(sample.name);
    json.at("ratio").get_to(sample.ratio);
    json.at("when").get_to(sample.when);
    json.at("counts").get_to(sample.counts);
    json.at("tags").get_to(sample.tags);
}

inline std::set<std::string> entryNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty set instead of throwing.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

inline unsigned mode(const std::filesystem::path& path) {
    struct stat status {};
    // 0xFFFF has bits above 07777, so a failed stat never equals a real mode; st_mode 0100600
    // gives 0600.
    if (::stat(path.c_str(), &status) != 0) return 0xFFFF;
    return status.st_mode & 07777;
}

// The backup attribute's value, or absent when unset; "unsupported" when the file system has none.
inline std::optional<std::string> backupAttribute(const std::filesystem::path& path) {
    char value[64];
    const auto length = ::getxattr(path.c_str(), "user.xdg.robots.backup", value, sizeof value);
    // Other failures, such as a missing path or a value over 64 bytes, also read as absent.
    if (length < 0) return errno == ENOTSUP ? std::optional<std::string>("unsupported") : std::nullopt;
    return std::string(value, static_cast<std::size_t>(length));
}

} // namespace brevora::testing
