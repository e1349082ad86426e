#include "BrevoraCore/Window/InstallLocation.hpp"

#include <string>

#include "BrevoraCore/Window/SelfInstall.hpp"

namespace brevora {

namespace {

bool isOrUnder(std::string_view tree, const std::string& folder) {
    return tree == folder || tree.starts_with(folder + "/");
}

} // namespace

InstallLocation installLocation(std::string_view tree, std::string_view home) {
    const auto ownHome = SelfInstall::withoutTrailingSlashes(home);
    // The system's and the user's own package trees count as installed, beside the two destinations.
    if (isOrUnder(tree, "/usr") || isOrUnder(tree, ownHome + "/.local")) return InstallLocation::applications;
    for (const auto destination : allCases<SelfInstall::Destination>())
        if (tree.starts_with(SelfInstall::folderPath(destination, home) + "/")) return InstallLocation::applications;
    // Earlier builds installed themselves into ~/Applications: such a copy runs as installed where it is.
    if (tree.starts_with(ownHome + "/Applications/")) return InstallLocation::applications;

    for (const std::string_view mounts : {"/media/", "/run/media/", "/mnt/"})
        if (tree.starts_with(mounts)) return InstallLocation::diskImage;
    return InstallLocation::elsewhere;
}

bool isTemporary(InstallLocation location) {
    return location == InstallLocation::translocated || location == InstallLocation::diskImage;
}

} // namespace brevora
