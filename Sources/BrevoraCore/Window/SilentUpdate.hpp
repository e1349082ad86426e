#pragma once

#include <optional>

#include "BrevoraCore/Engine/MacSignals.hpp"
#include "BrevoraCore/Support/Date.hpp"
#include "BrevoraCore/Window/UpdateHolds.hpp"

// When a downloaded update installs by itself, relaunching the application: only while the developer is away,
// with nothing on screen that the relaunch would take away.
namespace brevora::SilentUpdate {

// Seconds without input after which the developer counts as away.
inline constexpr TimeInterval awayAfterIdle = 600;
// The wait after the developer leaves before an install is tried.
inline constexpr TimeInterval settle = 30;
// The interval of the repeated tries while a downloaded update waits.
inline constexpr TimeInterval recheck = 300;
// A launch this soon after a silent install is its relaunch.
inline constexpr TimeInterval relaunchWindow = 120;

// Locked, switched away from the console, or still for `awayAfterIdle`; the microphone and modal windows do not
// matter here.
bool isAway(const MacSignals& desk);

// Automatic download on, no hold, the developer away, no modal window and none of the application's windows open.
bool installsNow(bool automatic, const MacSignals& desk, const UpdateHolds& holds, bool windowOpen);

// Whether a launch at `now` is the relaunch of the install started at `installedAt`: within `relaunchWindow`
// after it, both ends included; never before it.
bool isRelaunch(std::optional<Date> installedAt, Date now);

} // namespace brevora::SilentUpdate
