#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brevora {

// What the build wrote into share/brevora/build-info.json: the version ("CFBundleShortVersionString"), the build
// number ("CFBundleVersion") and the analytics host and token ("BVPostHogHost", "BVPostHogToken", absent unless
// the build was given them). Every reader counts an entry that is not text as absent, so only texts are kept.
struct BuildInfo {
    std::map<std::string, std::string> entries;

    // Empty when the file is missing or is not a JSON object: the program then runs with unknown versions and
    // without uploads.
    static BuildInfo read(const std::filesystem::path& file);
    // The same from the file's text, which may come from another copy of the program.
    static BuildInfo parse(std::string_view text);
    // The file shipped beside the running program.
    static BuildInfo shipped();

    std::optional<std::string> text(const std::string& key) const;

    friend bool operator==(const BuildInfo&, const BuildInfo&) = default;
};

} // namespace brevora
