/*
 * Works out from the session's phase and dates whether the exercise screen still moves, which
 * ExerciseView asks to run or release its frame clock and to narrow its repaints.
 */
#include "Brevora/Overlay/ExerciseMoments.hpp"

#include <utility>

namespace brevora {

using Phase = ExerciseSession::Phase;

// A date set, cleared or moved makes the result unequal to the last one, which restarts the view's
// settle wait.
ExerciseMoments ExerciseMoments::of(const ExerciseSession& s) {
    const auto opened = s.reasonsRow() ? std::optional(s.reasonsRow()->openedAt) : std::nullopt;
    const auto released = s.escRelease() ? std::optional(s.escRelease()->at) : std::nullopt;
    return {s.phase(), {s.readyAt(), opened, s.rowClosedAt(), s.swappedAt(), s.endedAt(), released, s.escHeldAt()}};
}

namespace {

bool momentWindowOpen(const ExerciseSession& s, Date t) {
    const auto opened = s.reasonsRow() ? std::optional(s.reasonsRow()->openedAt) : std::nullopt;
    const auto released = s.escRelease() ? std::optional(s.escRelease()->at) : std::nullopt;
    const std::pair<std::optional<Date>, TimeInterval> windows[] = {
        {s.readyAt(), 0.65}, {released, 0.5},        {s.snoozedAt(), 0.8}, {opened, 0.5},
        {s.rowClosedAt(), 0.7}, {s.swappedAt(), 0.7}, {s.endedAt(), 0.9},
    };
    for (const auto& [moment, window] : windows) {
        // A swap at 10.0 is open at 10.5 and closed at 10.8; a later date gives a negative
        // difference, so it counts as open.
        if (moment && t - *moment < window) return true;
    }
    return false;
}

} // namespace

bool ExerciseMoments::moves(const ExerciseSession& s, Date t) {
    if (s.phase() == Phase::counting || s.phase() == Phase::done || s.isHoldingEsc()) return true;
    return momentWindowOpen(s, t);
}

// While this holds, onFrame repaints just the bar and the glyph, so any other move must make it
// false.
bool ExerciseMoments::onlyCounts(const ExerciseSession& s, Date t) {
    return s.phase() == Phase::counting && !s.isHoldingEsc() && !momentWindowOpen(s, t);
}

} // namespace brevora
