/*
 * Settles which copy stays by where each one lies, and by their builds when the newcomer is
 * temporary; canReplace answers what decide takes as canReplaceRunning.
 */
#include "BrevoraCore/Window/SingleInstance.hpp"

namespace brevora::SingleInstance {

Decision decide(InstallLocation launching, InstallLocation running, const std::optional<BuildNumber>& launchingBuild,
                const std::optional<BuildNumber>& runningBuild, bool canReplaceRunning) {
    switch (launching) {
    case InstallLocation::applications:
        return isTemporary(running) ? Decision::takeOver : Decision::giveWay;
    case InstallLocation::elsewhere:
        return Decision::giveWay;
    case InstallLocation::translocated:
    case InstallLocation::diskImage:
        // The comparison is strict, so with equal builds the running copy stays.
        if (running == InstallLocation::applications && canReplaceRunning && launchingBuild && runningBuild &&
            *runningBuild < *launchingBuild)
            return Decision::takeOver;
        return Decision::giveWay;
    }
    return Decision::giveWay;
}

bool canReplace(std::string_view runningTree, const SelfInstall::Plan& plan, std::string_view home) {
    // A running tree at neither destination gives an empty optional, which equals no destination,
    // so it is not replaceable.
    return plan.kind == SelfInstall::Plan::Kind::copy &&
           SelfInstall::destination(runningTree, home) == plan.destination;
}

} // namespace brevora::SingleInstance
