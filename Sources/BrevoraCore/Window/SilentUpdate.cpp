#include "BrevoraCore/Window/SilentUpdate.hpp"

namespace brevora::SilentUpdate {

bool isAway(const MacSignals& signals) {
    return signals.screenLocked || !signals.onConsole || signals.idleSeconds >= awayAfterIdle;
}

bool installsNow(bool automatic, const MacSignals& signals, const UpdateHolds& holds, bool windowOpen) {
    if (!automatic) return false;
    if (holds.exerciseOnScreen || holds.onboarding) return false;
    if (!isAway(signals)) return false;
    if (signals.modalWindow) return false;
    return !windowOpen;
}

bool isRelaunch(std::optional<Date> installedAt, Date now) {
    if (!installedAt) return false;
    const TimeInterval since = now - *installedAt;
    return since >= 0 && since <= relaunchWindow;
}

} // namespace brevora::SilentUpdate
