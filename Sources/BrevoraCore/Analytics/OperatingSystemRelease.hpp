#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevora {

// The Linux distribution this runs on, as its os-release file names it: "ID" and "VERSION_ID".
struct OperatingSystemRelease {
    // "linux" when the file names none, as the file's format rules.
    std::string name = "linux";
    // Absent on rolling distributions, which carry no version.
    std::optional<std::string> version;

    // Reads KEY=value lines: comments and blank lines are skipped, a value may be quoted with " or ' (a backslash
    // escapes the next character inside double quotes), and a later line overrides an earlier one.
    static OperatingSystemRelease fromText(std::string_view text);
    // The first of the files that can be read; the defaults when none can.
    static OperatingSystemRelease fromFirstReadable(const std::vector<std::filesystem::path>& files);
    // /etc/os-release, else /usr/lib/os-release.
    static OperatingSystemRelease current();

    friend bool operator==(const OperatingSystemRelease&, const OperatingSystemRelease&) = default;
};

} // namespace brevora
