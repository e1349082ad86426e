#pragma once

#include <optional>
#include <string_view>

#include "BrevoraCore/Window/BuildNumber.hpp"
#include "BrevoraCore/Window/InstallLocation.hpp"
#include "BrevoraCore/Window/SelfInstall.hpp"

// Which of two copies of the application stays when a second one starts while another runs.
namespace brevora::SingleInstance {

enum class Decision {
    takeOver, // the starting copy asks the running one to quit and goes on
    giveWay,  // the starting copy tells the running one to show itself and exits
};

// The name of the notice a copy that gives way sends: the running copy answers it by showing itself.
inline constexpr std::string_view notificationName = "app.brevora.mac.secondCopyOpened";

// An installed copy replaces a running temporary one; a temporary copy replaces a running installed one only
// when that is an older build lying exactly where the newcomer would install itself. Everything else gives
// way, including a build that cannot be read on either side.
Decision decide(InstallLocation launching, InstallLocation running, const std::optional<BuildNumber>& launchingBuild,
                const std::optional<BuildNumber>& runningBuild, bool canReplaceRunning);

// The starting copy's plan would copy itself over the running copy's tree (its path with links resolved).
bool canReplace(std::string_view runningTree, const SelfInstall::Plan& plan, std::string_view home);

} // namespace brevora::SingleInstance
