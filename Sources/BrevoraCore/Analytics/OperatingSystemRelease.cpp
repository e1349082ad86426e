/*
 * Reads the system's name and version from the key=value lines of an os-release file. Lines are
 * trimmed, split at the first equals sign and unquoted; other keys are ignored, and what is not
 * found keeps the struct's defaults.
 */
#include "BrevoraCore/Analytics/OperatingSystemRelease.hpp"

#include "BrevoraCore/Support/WholeFile.hpp"

namespace brevora {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Single quotes keep their content as it is, while in double quotes a backslash gives way to the
// character after it: "a\"b" becomes a"b. Unmatched quotes stay in the text.
std::string unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        std::string text;
        const auto inner = value.substr(1, value.size() - 2);
        for (std::size_t index = 0; index < inner.size(); ++index) {
            if (inner[index] == '\\' && index + 1 < inner.size()) ++index;
            text += inner[index];
        }
        return text;
    }
    return std::string(value);
}

} // namespace

OperatingSystemRelease OperatingSystemRelease::fromText(std::string_view text) {
    OperatingSystemRelease release;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = trimmed(text.substr(0, end));
        // The last line may lack a newline; emptying the text then ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = line.substr(0, equals);
        auto value = unquoted(line.substr(equals + 1));
        // An empty ID leaves the name alone, but an empty VERSION_ID clears the version. Of
        // repeated keys, the last one counts.
        if (key == "ID" && !value.empty()) release.name = std::move(value);
        else if (key == "VERSION_ID") release.version = value.empty() ? std::nullopt : std::optional(std::move(value));
    }
    return release;
}

// The first file that can be read decides, even if it has neither key; later files are not merged
// in.
OperatingSystemRelease OperatingSystemRelease::fromFirstReadable(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files)
        if (const auto text = readWholeFile(file)) return fromText(*text);
    return {};
}

OperatingSystemRelease OperatingSystemRelease::current() {
    return fromFirstReadable({"/etc/os-release", "/usr/lib/os-release"});
}

} // namespace brevora
