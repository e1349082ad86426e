/*
 * Turns the text of the mount table into mounts and finds the one that holds a given tree. A line
 * is split at its spaces first and unescaped afterwards, so an escaped space in a path cannot
 * split a field. The table's order is kept, because the lookup settles equal mount points by it.
 */
#include "BrevoraCore/Window/MountInfo.hpp"

#include <algorithm>

namespace brevora::MountInfo {

namespace {

bool isOctal(char c) { return c >= '0' && c <= '7'; }

std::string unescaped(std::string_view field) {
    std::string result;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Four characters become one byte: "\040" is 0 * 64 + 4 * 8 + 0 = 32, a space. A shorter
        // sequence or a value above 255 is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (value < 256) {
                result += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        result += field[i];
    }
    return result;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start < line.size()) {
        const auto end = std::min(line.find(' ', start), line.size());
        if (end > start) result.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// "id parent major:minor root mount-point options [optional...] - type source super-options"
std::optional<Mount> mountOfLine(std::string_view line) {
    const auto parts = fields(line);
    if (parts.size() < 6) return std::nullopt;
    // The number of optional fields varies, so the "-" is searched for from index 6 on, and two
    // fields must follow it.
    for (std::size_t i = 6; i + 2 < parts.size(); ++i)
        if (parts[i] == "-") return Mount{unescaped(parts[4]), unescaped(parts[i + 1]), unescaped(parts[i + 2])};
    return std::nullopt;
}

// The prefix must end at a path boundary: "/mnt/usb" does not hold "/mnt/usb2/app". The root
// already ends in its slash, so it needs its own case.
bool holds(std::string_view mountPoint, std::string_view tree) {
    if (mountPoint == "/") return tree.starts_with('/');
    if (!tree.starts_with(mountPoint)) return false;
    return tree.size() == mountPoint.size() || tree[mountPoint.size()] == '/';
}

} // namespace

std::vector<Mount> parse(std::string_view text) {
    std::vector<Mount> mounts;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find('\n', start), text.size());
        if (auto mount = mountOfLine(text.substr(start, end - start))) mounts.push_back(std::move(*mount));
        start = end + 1;
    }
    return mounts;
}

std::optional<Mount> removableMedia(std::string_view tree, const std::vector<Mount>& mounts) {
    const Mount* holding = nullptr;
    for (const auto& mount : mounts)
        if (holds(mount.mountPoint, tree) && (!holding || mount.mountPoint.size() >= holding->mountPoint.size()))
            holding = &mount;
    if (!holding) return std::nullopt;
    for (const std::string_view media : {"/media/", "/run/media/", "/mnt/"})
        if (holding->mountPoint.starts_with(media)) return *holding;
    return std::nullopt;
}

bool isImageFile(const Mount& mount) { return mount.source.starts_with("/dev/loop"); }

} // namespace brevora::MountInfo
