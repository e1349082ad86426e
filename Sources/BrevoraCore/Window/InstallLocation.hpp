#pragma once

#include <string_view>


namespace brevora {

// Where the running copy's tree lies. A copy in a temporary place writes nothing to the support folder,
// sends no analytics and installs itself instead of launching; the callers decide that.
enum class InstallLocation {
    applications, // under /usr, /opt, ~/.local or ~/Applications
    translocated, // run from a read-only mirror of itself; no Linux desktop does this, so nothing yields it
    diskImage,    // on a removable or loop mount: /media, /run/media, /mnt
    elsewhere,
};

// `tree` is the running copy's tree as it is; `home` the home folder with its links resolved.
InstallLocation installLocation(std::string_view tree, std::string_view home);

bool isTemporary(InstallLocation location);

} // namespace brevora
