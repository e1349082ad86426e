/*
 * Covers the choice between a 12-hour and a 24-hour clock and the text made from it. The style
 * comes from a locale or directly from an hour pattern, and clockString() then formats either
 * minutes after midnight or a date seen in a calendar's zone. Each table gives inputs with the
 * exact result.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Day/ClockStyle.hpp"

using namespace brevora;

TEST(ClockStyle, FollowsTheLocaleHourPattern) {
    const std::pair<const char*, ClockStyle> rows[] = {
        {"en_US", ClockStyle::twelveHour},     {"en_GB", ClockStyle::twentyFourHour},
        {"de_DE", ClockStyle::twentyFourHour}, {"fr_FR", ClockStyle::twentyFourHour},
        {"ja_JP", ClockStyle::twentyFourHour}, {"ko_KR", ClockStyle::twelveHour},
    };
    for (const auto& [locale, expected] : rows) EXPECT_EQ(clockStyle(locale), expected) << locale;
}

TEST(ClockStyle, IgnoresQuotedTextInThePattern) {
    // In these patterns h and K are 12-hour letters, H and k 24-hour ones. Letters inside single
    // quotes are plain text, so the h in "HH 'h'" doesn't count. In "H''h" the doubled quote is
    // just an apostrophe, and the h after it is read as a letter and wins although H comes first.
    const std::pair<const char*, ClockStyle> rows[] = {
        {"h:mm a", ClockStyle::twelveHour},     {"K:mm", ClockStyle::twelveHour},
        {"a h", ClockStyle::twelveHour},        {"HH 'Uhr'", ClockStyle::twentyFourHour},
        {"HH 'h'", ClockStyle::twentyFourHour}, {"H", ClockStyle::twentyFourHour},
        {"k", ClockStyle::twentyFourHour},      {"HH 'o''clock'", ClockStyle::twentyFourHour},
        {"H''h", ClockStyle::twelveHour}, // an escaped quote opens nothing
        {"'a' HH", ClockStyle::twentyFourHour},
    };
    for (const auto& [pattern, expected] : rows) EXPECT_EQ(clockStyleOfPattern(pattern), expected) << pattern;
}

TEST(ClockStyle, FormatsMinutesAfterMidnight) {
    // Minutes wrap around the day in both directions: 1440 becomes 0, and -30 becomes 1410, which
    // is 23:30. A plain % would leave -30 negative. On the 12-hour clock hours 0 and 12 both show
    // as 12, so 15 is 12:15 AM and 780 is 1:00 PM.
    const std::tuple<std::int64_t, const char*, const char*> rows[] = {
        {0, "0:00", "12:00 AM"},     {545, "9:05", "9:05 AM"},   {719, "11:59", "11:59 AM"},
        {720, "12:00", "12:00 PM"},  {780, "13:00", "1:00 PM"},  {1439, "23:59", "11:59 PM"},
        {1440, "0:00", "12:00 AM"},  {-30, "23:30", "11:30 PM"}, {15, "0:15", "12:15 AM"},
    };
    for (const auto& [minutes, twentyFour, twelve] : rows) {
        EXPECT_EQ(clockString(ClockStyle::twentyFourHour, minutes), twentyFour);
        EXPECT_EQ(clockString(ClockStyle::twelveHour, minutes), twelve);
    }
}

TEST(ClockStyle, ReadsADateInTheCalendarZone) {
    const Date instant = Date::fromUnix(1767592800); // 2026-01-05 06:00 UTC
    // The same instant is nine hours ahead of UTC in Tokyo and, in January, five behind in New
    // York.
    EXPECT_EQ(clockString(ClockStyle::twentyFourHour, instant, Calendar("Asia/Tokyo", "ja_JP")), "15:00");
    EXPECT_EQ(clockString(ClockStyle::twelveHour, instant, Calendar("America/New_York", "en_US")), "1:00 AM");
}
