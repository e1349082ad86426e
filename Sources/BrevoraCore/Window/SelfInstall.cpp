/*
 * Works out where the running copy should be installed, or what to do instead, from facts the
 * caller passes in; it touches no files itself. `plan` gives the first step, and `afterFailure`
 * takes a plan that failed and gives the next one. Paths are compared as text, so links are not
 * followed here.
 */
#include "BrevoraCore/Window/SelfInstall.hpp"

namespace brevora::SelfInstall {

// A lone "/" is kept, since the root would otherwise become an empty path.
std::string withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

std::string folderPath(Destination destination, std::string_view home) {
    switch (destination) {
    case Destination::applications: return "/opt";
    case Destination::userApplications: return withoutTrailingSlashes(home) + "/.local/opt";
    }
    return {};
}

std::string destinationPath(Destination destination, std::string_view home) {
    return folderPath(destination, home) + "/" + std::string(appName);
}

std::optional<Destination> destination(std::string_view path, std::string_view home) {
    const auto tree = withoutTrailingSlashes(path);
    for (const auto candidate : allCases<Destination>())
        if (destinationPath(candidate, home) == tree) return candidate;
    return std::nullopt;
}

Plan plan(const std::optional<BuildNumber>& thisBuild, const Folder& applications, const Folder& userApplications,
          std::optional<Destination> thisIsInstalled, bool installedWritable) {
    if (thisIsInstalled)
        return {installedWritable ? Plan::Kind::clearQuarantine : Plan::Kind::cannotInstall, *thisIsInstalled};

    // An existing copy in `applications` stays the target even when that folder cannot be written.
    // Without one, the user's folder is taken if it has a copy or if `applications` is not
    // writable.
    Destination target = Destination::applications;
    if (!applications.hasCopy && (!applications.writable || userApplications.hasCopy))
        target = Destination::userApplications;
    const Folder& folder = target == Destination::applications ? applications : userApplications;

    // An unreadable build on either side never opens the other copy: the target is copied over instead.
    if (thisBuild && folder.build && !(*folder.build < *thisBuild)) return {Plan::Kind::openInstalled, target};
    // Reached when the target's build is older, absent or unreadable, or this build is unknown:
    // 1.2 is replaced by 1.3, while an equal build was opened above.
    if (folder.writable) return {Plan::Kind::copy, target};
    return {Plan::Kind::cannotInstall, target};
}

Plan afterFailure(const Plan& failed, const Folder& applications, const Folder& userApplications) {
    // There is one fallback only: a failed copy to the user's folder does not match this plan, so
    // the two folders are never tried in turn without end.
    if (failed == Plan{Plan::Kind::copy, Destination::applications} && !applications.hasCopy &&
        userApplications.writable)
        return {Plan::Kind::copy, Destination::userApplications};
    return {Plan::Kind::cannotInstall, failed.destination};
}

// The two arguments must stand side by side. The search starts after the program name, and the
// bound keeps `i + 1` in range, for an empty list too.
bool wasJustInstalled(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == justInstalledArguments[0] && arguments[i + 1] == justInstalledArguments[1]) return true;
    return false;
}

} // namespace brevora::SelfInstall
