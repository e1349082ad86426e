/*
 * Tests the possible holds one after another and returns the first that applies, or nothing when a
 * presentation may go ahead.
 */
#include "BrevoraCore/Engine/Holds.hpp"

#include "BrevoraCore/Engine/MicRule.hpp"

namespace brevora {

std::optional<HoldKind> Holds::hold(Date at, const MacSignals& desk, const EngineSettings& settings,
                                    std::optional<bool> inSchedule, std::map<std::string, Date>& micOnSince,
                                    bool debugOverride) {
    // Runs before the first return because it also updates micOnSince: skipped during a pause, a
    // new holder would be stamped late and pass for a call longer.
    const bool onCall = MicRule::onCall(desk.micCaptures, micOnSince, at);
    if (settings.user.isPaused(at)) return HoldKind::paused;
    const bool open = inSchedule ? *inSchedule : settings.user.schedule.isOpen(at, settings.calendar);
    if (!debugOverride && !open) return HoldKind::schedule;
    if (desk.modalWindow) return HoldKind::modal;
    if (desk.screenLocked || !desk.onConsole) return HoldKind::locked;
    if (debugOverride) return std::nullopt;
    if (desk.idleSeconds > awayAfter) return HoldKind::away;
    if (onCall) return HoldKind::mic;
    return std::nullopt;
}

} // namespace brevora
