#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevora {

// One mount of the kernel's mount table ("/proc/self/mountinfo"), its fields unescaped.
struct Mount {
    std::string mountPoint;
    std::string fileSystem;
    std::string source; // the device, "/dev/loop0" for a mounted image file

    friend bool operator==(const Mount&, const Mount&) = default;
};

namespace MountInfo {

// Every well-formed line of the table, in order; other lines are skipped. Spaces, tabs, line breaks and
// backslashes in a field stand as octal escapes ("\040").
std::vector<Mount> parse(std::string_view text);

// The mount the tree lies on (the longest mount point holding it, the last one mounted there), kept only when
// it is removable media: under "/media/", "/run/media/" or "/mnt/". A tree on "/" gives nothing.
std::optional<Mount> removableMedia(std::string_view tree, const std::vector<Mount>& mounts);

// The mount source is a loop device: an image file mounted, which is ejected after the install.
bool isImageFile(const Mount& mount);

} // namespace MountInfo

} // namespace brevora
