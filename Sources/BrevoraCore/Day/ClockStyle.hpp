#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// Whether times of day read 9:05 AM or 9:05; the one place that decides it, and the one formatter of clock
// times. Decided afresh from the user's locale whenever text is built, never stored.
enum class ClockStyle { twelveHour, twentyFourHour };

// From the locale's preferred hour pattern (ICU's "j" skeleton; "H" when it has none).
ClockStyle clockStyle(const std::string& locale);
// 12-hour when the pattern holds "a", "h" or "K" outside quoted text: "HH 'Uhr'" is 24-hour.
ClockStyle clockStyleOfPattern(std::string_view pattern);

// Minutes after midnight taken modulo a day (-30 is 23:30). The hour never has a leading zero, the minute
// always two digits; 12-hour times read through the AM and PM texts.
std::string clockString(ClockStyle style, std::int64_t minutes);
// The time of day of the instant in the calendar's time zone.
std::string clockString(ClockStyle style, Date date, const Calendar& calendar);

} // namespace brevora
