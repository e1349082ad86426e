#pragma once

#include <optional>

#include "BrevoraCore/Day/Schedule.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The next moment strictly after `after` at which time alone may change what the engine may do: the next
// logical day, the bounds of today's working window, the end of a pause or of the engine's back-off, or the
// schedule's next opening. An hour after `after` when none is left. Pure: reads no clock.
Date nextTransition(const Schedule& schedule, std::optional<Date> pausedUntil, Date after, const Calendar& calendar,
                    std::optional<Date> backoffUntil);

} // namespace brevora
