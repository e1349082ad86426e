/*
 * Pins down a day that runs from 04:00 to 04:00 on the wall clock instead of from midnight. The
 * first tests need dates alone: ordinals counted from 1970-01-01, carrying, the text key and its
 * JSON form. The later ones bring in a Calendar, which turns an instant into its logical day and a
 * logical day back into its start and end. The weekday numbers used in JSON and for the first day
 * of a week are checked alongside.
 */
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/InTimeZone.hpp"

using namespace brevora;
using brevora::testing::InTimeZone;

namespace {
// Dereferences the parsed optional unchecked, so the key must be a valid one.
LogicalDay day(const char* key) { return *LogicalDay::fromKey(key); }
} // namespace

TEST(LogicalDay, OrdinalsAndWeekdaysAroundTheEpoch) {
    struct Row {
        std::int64_t year, month, day, ordinal;
        Weekday weekday;
    };
    // Year 0 exists and is a leap year: from 1 March of year -1 to 1 January of year 1 is 366 +
    // 306 = 672 days. That is 96 whole weeks, so both dates are Mondays.
    const Row rows[] = {
        {1970, 1, 1, 0, Weekday::thursday},          {1969, 12, 31, -1, Weekday::wednesday},
        {2026, 1, 4, 20457, Weekday::sunday},        {1, 1, 1, -719162, Weekday::monday},
        {-1, 3, 1, -719162 - 672, Weekday::monday},  {2000, 2, 29, 11016, Weekday::tuesday},
    };
    for (const auto& row : rows) {
        const LogicalDay d(row.year, row.month, row.day);
        EXPECT_EQ(d.ordinal(), row.ordinal) << row.year;
        EXPECT_EQ(d.weekday(), row.weekday) << row.year;
        EXPECT_EQ(LogicalDay::civil(row.ordinal), (CivilDate{row.year, row.month, row.day}));
    }
}

// The constructor carries what fromKey refuses: February 2026 has 28 days, so day 30 is two days
// into March, and day 0 is the last day of the month before.
TEST(LogicalDay, CarriesOutOfRangeDates) {
    EXPECT_EQ(LogicalDay(2026, 13, 1).key(), "2027-01-01");
    EXPECT_EQ(LogicalDay(2026, 0, 1).key(), "2025-12-01");
    EXPECT_EQ(LogicalDay(2026, 2, 30).key(), "2026-03-02");
    EXPECT_EQ(LogicalDay(2026, 1, 32).key(), "2026-02-01");
    EXPECT_EQ(LogicalDay(2026, 3, 0).key(), "2026-02-28");
    EXPECT_EQ(LogicalDay(987, 6, 5).key(), "0987-06-05");
}

TEST(LogicalDay, ReadsItsTextForm) {
    // Dashes only separate, and empty pieces between them are dropped, so a leading dash does not
    // make the year negative. A plus sign and extra zeros are accepted, while key() writes the
    // normal form.
    const std::pair<const char*, const char*> valid[] = {
        {"2024-02-29", "2024-02-29"}, {"2026--01-05", "2026-01-05"}, {"2026-1-5", "2026-01-05"},
        {"+2026-+01-005", "2026-01-05"}, {"-2026-01-05-", "2026-01-05"},
    };
    for (const auto& [text, key] : valid) {
        const auto parsed = LogicalDay::fromKey(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->key(), key);
    }
    // Parsing does not carry: a date missing from the calendar is refused, as is a sign without
    // digits or a count of numbers other than three. The last two fail for size. The first year
    // exceeds 64 bits; the second does so once turned into days, 26e15 × 365.2425 ≈ 9.5e18 against
    // a limit of about 9.2e18.
    const char* invalid[] = {"2023-02-29", "2026-13-01", "2026-00-10", "2026-01-00", "2026-01", "2026-01-05-1",
                             "2026-04-31", "", "2026- 01-05", "2026-01-05x", "+-2026-01-05", "2026-01-+",
                             "99999999999999999999-01-01", "26000000000000000-01-01"};
    for (const char* text : invalid) EXPECT_FALSE(LogicalDay::fromKey(text)) << text;
    // A year whose ordinal still fits is read.
    EXPECT_TRUE(LogicalDay::fromKey("25000000000000000-01-01"));
}

TEST(LogicalDay, JSONIsTheKeyAndNamesTheBadText) {
    EXPECT_EQ(nlohmann::json(day("2026-01-04")), "2026-01-04");
    EXPECT_EQ(nlohmann::json("2026-1-4").get<LogicalDay>(), day("2026-01-04"));
    try {
        nlohmann::json("2026-02-30").get<LogicalDay>();
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_STREQ(error.what(), "Not a yyyy-MM-dd day: 2026-02-30");
    }
    EXPECT_THROW(nlohmann::json(20457).get<LogicalDay>(), DecodingError);
}

TEST(LogicalDay, ArithmeticAndOrder) {
    // Counts from the receiver to the argument, so an earlier argument gives a negative number.
    EXPECT_EQ(day("2026-01-04").days(day("2026-01-01")), -3);
    EXPECT_EQ(day("2026-02-28").next().key(), "2026-03-01");
    EXPECT_EQ(day("2026-01-01").previous().key(), "2025-12-31");
    EXPECT_LT(day("2025-12-31"), day("2026-01-01"));
}

TEST(LogicalDay, DayOfAnInstantStartsAtFourInAnyZone) {
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Asia/Kolkata", "America/St_Johns"}) {
        const Calendar calendar(zone, "en_US");
        const auto before = calendar.date(2026, 1, 5, 3, 59, 59);
        const auto at = calendar.date(2026, 1, 5, 4, 0, 0);
        EXPECT_EQ(LogicalDay(*before, calendar).key(), "2026-01-04") << zone;
        EXPECT_EQ(LogicalDay(*at, calendar).key(), "2026-01-05") << zone;
        EXPECT_EQ(day("2026-01-05").start(calendar), *at) << zone;
    }
    // Before 1970 and in another calendar system the answer is the same.
    const Calendar utc("UTC", "en_US");
    EXPECT_EQ(LogicalDay(*utc.date(1969, 7, 20, 2, 0, 0), utc).key(), "1969-07-19");
    // The Buddhist calendar calls this year 2569; the logical day has to keep Gregorian numbers or
    // the two would differ.
    const Calendar buddhist("Asia/Bangkok", "th_TH", "buddhist");
    const Date instant = *utc.date(2026, 1, 5, 12, 0, 0);
    EXPECT_EQ(LogicalDay(instant, buddhist), LogicalDay(instant, Calendar("Asia/Bangkok", "th_TH")));
}

TEST(LogicalDay, LengthFollowsDaylightSavingChanges) {
    const Calendar ny("America/New_York", "en_US");
    // The day that starts at 04:00 before the change at 02:00.
    EXPECT_EQ(day("2026-03-07").end(ny) - day("2026-03-07").start(ny), 82800);
    EXPECT_EQ(day("2026-10-31").end(ny) - day("2026-10-31").start(ny), 90000);
    EXPECT_EQ(day("2026-03-08").start(ny), day("2026-03-07").end(ny));
    // Lord Howe moves by half an hour.
    const Calendar lordHowe("Australia/Lord_Howe", "en_AU");
    EXPECT_EQ(day("2026-04-04").end(lordHowe) - day("2026-04-04").start(lordHowe), 88200);
    // A wall time in the gap maps past it; a repeated one to its first occurrence.
    EXPECT_EQ(day("2026-03-07").date(150, true, ny), *ny.date(2026, 3, 8, 3, 0, 0));
    EXPECT_EQ(day("2026-10-31").date(90, true, ny).unixSeconds(), 1793511000);
}

TEST(LogicalDay, MinutesAfterStartAreWallClockMinutes) {
    const Calendar ny("America/New_York", "en_US");
    EXPECT_EQ(LogicalDay::minutesAfterStart(*ny.date(2026, 1, 5, 4, 0, 0), ny), 0);
    // Midnight comes 20 hours after the 04:00 before it, 20 × 60 = 1200. Seconds are dropped, so
    // the last half minute of the day still gives 1439.
    EXPECT_EQ(LogicalDay::minutesAfterStart(*ny.date(2026, 1, 5, 0, 0, 0), ny), 1200);
    EXPECT_EQ(LogicalDay::minutesAfterStart(*ny.date(2026, 1, 5, 3, 59, 30), ny), 1439);
    EXPECT_EQ(LogicalDay::minutesAfterStart(*ny.date(2026, 1, 5, 12, 0, 0), ny), 480);
}

TEST(Weekday, NumbersOrderAndWeekOfACalendar) {
    EXPECT_FALSE(weekdayFromRaw(0));
    EXPECT_FALSE(weekdayFromRaw(8));
    EXPECT_EQ(weekdayFromRaw(1), Weekday::sunday);
    EXPECT_LT(Weekday::sunday, Weekday::saturday);
    // The 2 after the locale is Monday's raw number and puts Monday first; without it the week
    // starts as the locale has it.
    const auto monday = week(Calendar("UTC", "en_US", 2, 1));
    EXPECT_EQ(monday.front(), Weekday::monday);
    EXPECT_EQ(monday.back(), Weekday::sunday);
    const auto saturday = week(Calendar("UTC", "en_US", 7, 1));
    EXPECT_EQ(saturday.front(), Weekday::saturday);
    EXPECT_EQ(saturday[1], Weekday::sunday);
    EXPECT_EQ(saturday.back(), Weekday::friday);
    EXPECT_EQ(week(Calendar("UTC", "en_US")).front(), Weekday::sunday);
    EXPECT_EQ(nlohmann::json(Weekday::monday), 2);
    EXPECT_EQ(nlohmann::json(7).get<Weekday>(), Weekday::saturday);
    EXPECT_THROW(nlohmann::json(9).get<Weekday>(), DecodingError);
    EXPECT_THROW(nlohmann::json(-1).get<Weekday>(), DecodingError);
    EXPECT_THROW(nlohmann::json("2").get<Weekday>(), DecodingError);
}

// The day begins at the user's own 04:00: with "JST-9", an instant of the early morning in Tokyo is already in
// Tokyo's day, not in the day it still is in Greenwich.
TEST(LogicalDay, OfTheCurrentCalendarFromAPosixRuleIsTheUsersOwn) {
    const Date instant = Date::fromUnix(1767645000); // 2026-01-05 20:30 UTC, 2026-01-06 05:30 in Tokyo
    // POSIX offsets count westwards, so -9 means nine hours ahead of UTC. The zone has to be in
    // place before Calendar::current() is called.
    const InTimeZone inZone("JST-9");
    const Calendar current = Calendar::current();
    EXPECT_EQ(LogicalDay(instant, current), LogicalDay(instant, Calendar("Asia/Tokyo", current.locale())));
    EXPECT_EQ(LogicalDay(instant, current).key(), "2026-01-06");
}
