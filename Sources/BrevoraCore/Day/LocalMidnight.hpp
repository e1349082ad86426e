#pragma once

#include <optional>

#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The first instant of the civil day after the one on which `now` lies, in the calendar's time zone: midnight,
// or the first instant after the gap where a daylight-saving change skips midnight. Always later than `now`;
// absent only where the calendar cannot place the instant.
std::optional<Date> nextLocalMidnight(Date now, const Calendar& calendar);

} // namespace brevora
