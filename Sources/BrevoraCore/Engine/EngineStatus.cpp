/*
 * Works out how far today has come and what can still fit in. `status` changes nothing, so it
 * compares the stored day with the current one itself instead of rolling it over. It then bounds
 * the rest of the day by time, spacing and moves left, and the constructor turns that into the
 * goal to show.
 */
#include "BrevoraCore/Engine/EngineStatus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Picker/ExercisePicking.hpp"

namespace brevora {

// With 3 done, 4 used, a target of 6 and 5 possible, 2 slots are left and the goal shown is 5. The
// sums are done in 64 bits so that they cannot overflow before the cap.
EngineStatus::EngineStatus(int done, int used, std::optional<int> target, int possible)
    : done(done), used(used), target(target) {
    if (!target) return;
    const std::int64_t left = std::int64_t{*target} - used;
    const std::int64_t reachable = possible > 0 && left > 0 ? std::min<std::int64_t>(possible, left) : 0;
    shownTarget = static_cast<int>(std::min<std::int64_t>(done + reachable, std::numeric_limits<int>::max()));
}

EngineStatus Engine::status(Date at, const EngineSettings& settings) const {
    const LogicalDay day = logicalDay(at, settings);
    const auto& today = state.today;
    // Before the first event of a new logical day, the stored slots are the previous day's.
    const bool todayApplies = today.day == day;
    const auto& schedule = settings.user.schedule;
    const DateWindow window = schedule.window(day, settings.calendar);
    const auto dayTarget = target(settings);

    // Becomes the latest of all the bounds that hold back the next offer.
    Date earliest = at;
    if (settings.user.pausedUntil) earliest = std::max(earliest, *settings.user.pausedUntil);
    if (today.backoffUntil) earliest = std::max(earliest, *today.backoffUntil);
    earliest = std::max(earliest, window.lower);
    const double spacing = settings.floor();

    std::int64_t possible = 0;
    if (schedule.isWorkDay(day)) {
        const int pending = todayApplies && today.pending() ? 1 : 0;
        // A pending slot is offered again without waiting for the spacing.
        if (!pending && today.lastPresentationStart)
            earliest = std::max(earliest, *today.lastPresentationStart + spacing);
        if (earliest < window.upper && dayTarget) {
            // Absent: a spacing of 0 sets no bound.
            std::optional<std::int64_t> free;
            // With 7200 s left and a spacing of 3000 s, three starts fit: at 0, 3000 and 6000 s.
            if (spacing > 0)
                free = static_cast<std::int64_t>(
                    std::min(std::ceil((window.upper - earliest) / spacing), double(std::numeric_limits<int>::max())));
            std::set<MoveID> showing;
            if (presentation) showing.insert(presentation->card.move);
            const PickerState copy = state.picker;
            const std::int64_t moves = picker_->movesLeftToday(at, settings.on(day), state.history, copy, showing);
            // The pending slot takes one of the free places: 1 pending, 3 free and 5 moves give 1
            // + min(5, 2) = 3.
            possible = pending + (free ? std::min(moves, *free - pending) : moves);
        }
    }
    // The engine exercise on screen can still be completed, so it counts even after the window has
    // closed.
    if (todayApplies && presentation && presentation->slot.kind == TodayState::Slot::Kind::engine &&
        presentation->day == day)
        ++possible;

    const int done = todayApplies ? today.done() : 0;
    const int used = todayApplies ? today.used() : 0;
    return EngineStatus(done, used, dayTarget,
                        static_cast<int>(std::clamp<std::int64_t>(possible, std::numeric_limits<int>::min(),
                                                                   std::numeric_limits<int>::max())));
}

} // namespace brevora
