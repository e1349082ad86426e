/*
 * Derives the daily target from the pace settings and supplies the window and record of a day. The
 * records returned are copies, so a caller that changes one has to store it in the history itself.
 */
#include <algorithm>
#include <limits>

#include "BrevoraCore/Engine/Engine.hpp"

namespace brevora {

// Absent means no limit, which is different from 0. A ramp at 9 with bounds 3 and 6 gives 6, and a
// negative fixed count gives 0.
std::optional<int> Engine::target(const EngineSettings& settings) const {
    const auto policy = settings.targetPolicy();
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    switch (policy.kind) {
    case TargetPolicy::Kind::fixed: return static_cast<int>(std::clamp<std::int64_t>(policy.count, 0, largest));
    case TargetPolicy::Kind::ramp: return static_cast<int>(std::clamp(state.pace.n, policy.min, policy.max));
    case TargetPolicy::Kind::noLimit: break;
    }
    return std::nullopt;
}

std::optional<Pace::Kind> Engine::dayPace(const EngineSettings& settings) {
    const auto kind = settings.user.pace.count().kind();
    if (kind == Pace::Kind::automatic) return std::nullopt;
    return kind;
}

// Keeps only the last window. Schedule and time zone are part of the match because either can
// change while the day stays the same.
DateWindow Engine::window(const LogicalDay& day, const EngineSettings& settings) {
    const auto& schedule = settings.user.schedule;
    const auto& zone = settings.calendar.timeZone();
    if (windowCache_ && windowCache_->day == day && windowCache_->schedule == schedule && windowCache_->zone == zone)
        return windowCache_->window;
    const auto window = schedule.window(day, settings.calendar);
    windowCache_ = WindowCache{day, schedule, zone, window};
    return window;
}

DayRecord Engine::dayRecord(const LogicalDay& day, const EngineSettings& settings) const {
    if (const auto* stored = state.history.day(day)) return *stored;
    return freshDayRecord(day, settings);
}

DayRecord Engine::freshDayRecord(const LogicalDay& day, const EngineSettings& settings) const {
    // A day without a limit is recorded with a target of 0.
    DayRecord record(day, settings.user.schedule.isWorkDay(day), target(settings).value_or(0));
    record.pace = dayPace(settings);
    return record;
}

} // namespace brevora
