/*
 * Decides from passed-in values alone whether a downloaded update may install unattended, and
 * whether a launch follows such an install.
 */
#include "BrevoraCore/Window/SilentUpdate.hpp"

namespace brevora::SilentUpdate {

bool isAway(const MacSignals& desk) {
    return desk.screenLocked || !desk.onConsole || desk.idleSeconds >= awayAfterIdle;
}

bool installsNow(bool automatic, const MacSignals& desk, const UpdateHolds& holds, bool windowOpen) {
    if (!automatic) return false;
    if (holds.exerciseOnScreen || holds.onboarding) return false;
    if (!isAway(desk)) return false;
    if (desk.modalWindow) return false;
    return !windowOpen;
}

bool isRelaunch(std::optional<Date> installedAt, Date now) {
    if (!installedAt) return false;
    const TimeInterval since = now - *installedAt;
    // 120 seconds still counts, 121 does not; an install time in the future gives a negative
    // difference and is refused.
    return since >= 0 && since <= relaunchWindow;
}

} // namespace brevora::SilentUpdate
