/*
 * Loads the build's text entries from a JSON file and looks them up by key, treating an unreadable
 * or malformed file as one without entries.
 */
#include "BrevoraCore/Analytics/BuildInfo.hpp"

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "BrevoraCore/Support/WholeFile.hpp"

namespace brevora {

BuildInfo BuildInfo::read(const std::filesystem::path& file) {
    const auto text = readWholeFile(file);
    return text ? parse(*text) : BuildInfo{};
}

BuildInfo BuildInfo::parse(std::string_view text) {
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object and so
    // ends in the empty result below.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return {};
    BuildInfo info;
    // {"a": "1", "b": 2} keeps only "a"; the number is dropped, not converted.
    for (const auto& [key, value] : json.items())
        if (value.is_string()) info.entries.emplace(key, value.get<std::string>());
    return info;
}

BuildInfo BuildInfo::shipped() { return read(resourceDirectory() / "build-info.json"); }

std::optional<std::string> BuildInfo::text(const std::string& key) const {
    const auto entry = entries.find(key);
    if (entry == entries.end()) return std::nullopt;
    return entry->second;
}

} // namespace brevora
