/*
 * Gathers the instants at which time alone can change the state and returns the earliest one still
 * ahead, or an hour's delay when there is none.
 */
#include "BrevoraCore/Day/NextTransition.hpp"

#include <array>

#include "BrevoraCore/Day/LogicalDay.hpp"

namespace brevora {

namespace {
constexpr TimeInterval fallbackDelay = 3600;
}

Date nextTransition(const Schedule& schedule, std::optional<Date> pausedUntil, Date after, const Calendar& calendar,
                    std::optional<Date> backoffUntil) {
    // At 01:00 this is still the day before, whose window may yet have its end ahead.
    const LogicalDay day(after, calendar);
    // Bounds on a day off are kept: firing there only makes the caller look again.
    const DateWindow window = schedule.window(day, calendar);
    const std::array<std::optional<Date>, 6> candidates{
        day.next().start(calendar), window.lower, window.upper, pausedUntil, backoffUntil,
        schedule.nextOpening(after, calendar),
    };
    std::optional<Date> earliest;
    for (const auto& candidate : candidates)
        if (candidate && *candidate > after && (!earliest || *candidate < *earliest)) earliest = candidate;
    return earliest.value_or(after + fallbackDelay);
}

} // namespace brevora
