// Reads arbitrary bytes as the kernel's mount table, which names the mounts of removable media. Whatever mount
// is found for a tree holds it and lies under a media folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "BrevoraCore/Window/MountInfo.hpp"

using namespace brevora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto mounts = MountInfo::parse(text);
    for (const auto& mount : mounts) {
        const std::string tree = mount.mountPoint + "/Brevora";
        const auto media = MountInfo::removableMedia(tree, mounts);
        if (!media) continue;
        const bool holds = tree == media->mountPoint || tree.starts_with(media->mountPoint + "/");
        const bool onMedia = media->mountPoint.starts_with("/media/") || media->mountPoint.starts_with("/run/media/") ||
                             media->mountPoint.starts_with("/mnt/");
        if (!holds || !onMedia || media->mountPoint.size() < mount.mountPoint.size()) std::abort();
    }
    return 0;
}
