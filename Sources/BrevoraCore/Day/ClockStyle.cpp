/*
 * Picks the 12-hour or 24-hour clock from a locale's hour pattern and writes times of day in it.
 * The overload taking an instant reduces it to minutes after midnight. The minutes overload then
 * does all the formatting.
 */
#include "BrevoraCore/Day/ClockStyle.hpp"

#include <cstdio>

#include "BrevoraCore/Localization/Generated/CommonStrings.hpp"

namespace brevora {

ClockStyle clockStyle(const std::string& locale) {
    return clockStyleOfPattern(localeHourPattern(locale).value_or("H"));
}

ClockStyle clockStyleOfPattern(std::string_view pattern) {
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'') {
            // '' is a literal quote, inside quoted text or outside it.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') ++i;
            else quoted = !quoted;
            continue;
        }
        if (!quoted && (c == 'a' || c == 'h' || c == 'K')) return ClockStyle::twelveHour;
    }
    return ClockStyle::twentyFourHour;
}

std::string clockString(ClockStyle style, std::int64_t minutes) {
    // A remainder keeps the sign of a negative, so a day is added and the remainder taken again:
    // -30 stays -30, then becomes 1410, which is 23:30.
    const std::int64_t m = ((minutes % 1440) + 1440) % 1440;
    const std::int64_t hour = m / 60;
    char time[16];
    if (style == ClockStyle::twentyFourHour) {
        std::snprintf(time, sizeof time, "%d:%02d", static_cast<int>(hour), static_cast<int>(m % 60));
        return time;
    }
    // Hours 0 and 12 both read 12: minute 5 gives 12:05 in the AM text, minute 725 gives 12:05 in
    // the PM text.
    const std::int64_t twelve = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(time, sizeof time, "%d:%02d", static_cast<int>(twelve), static_cast<int>(m % 60));
    return m >= 720 ? Strings::Common::Clock::pm(time) : Strings::Common::Clock::am(time);
}

std::string clockString(ClockStyle style, Date date, const Calendar& calendar) {
    const auto parts = calendar.components(date);
    // An instant the calendar cannot break down reads as midnight.
    const int hour = parts ? parts->hour : 0;
    const int minute = parts ? parts->minute : 0;
    return clockString(style, hour * 60 + minute);
}

} // namespace brevora
