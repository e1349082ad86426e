/*
 * Checks when a weekly schedule is open and what it says while closed. A logical day gives a
 * window of two instants; isOpen tests an instant against it, and nextOpening and offUntil look
 * ahead through later days for the next one. Most tests share a New York calendar in a week
 * without clock changes, and separate ones cover those changes, a POSIX zone rule, locale weekends
 * and JSON. The logical day decides which work day an instant belongs to, so the hours before
 * 04:00 count for the day before.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Day/Schedule.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/InTimeZone.hpp"

using namespace brevora;
using brevora::testing::InTimeZone;
using nlohmann::json;

namespace {

const std::set<Weekday> weekdays{Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                                  Weekday::friday};

struct ScheduleTest : ::testing::Test {
    Calendar calendar{"America/New_York", "en_US"};
    // 2026-01-05 is a Monday; no clock change that week.
    Date at(int day, int hour, int minute = 0) const { return *calendar.date(2026, 1, day, hour, minute, 0); }
    // Takes the calendar date directly, while at() gives an instant whose logical day may be the
    // one before.
    LogicalDay logical(int day) const { return LogicalDay(2026, 1, day); }
};

} // namespace

TEST_F(ScheduleTest, WindowIsHalfOpenAndEndsAfterMidnightAtOneEightyOrLess) {
    const Schedule s{weekdays, 540, 1080};
    EXPECT_EQ(s.window(logical(5), calendar), (DateWindow{at(5, 9), at(5, 18)}));
    EXPECT_TRUE(s.isOpen(at(5, 9), calendar));
    EXPECT_FALSE(s.isOpen(at(5, 18), calendar));
    EXPECT_EQ((Schedule{weekdays, std::nullopt, 1080}.window(logical(5), calendar).lower), at(5, 4));
    EXPECT_EQ((Schedule{weekdays, 540, 0}.window(logical(5), calendar).upper), at(6, 0));
    // An end up to 180 is read as lying after midnight, here 03:00 on Tuesday. From 181 on it is a
    // time on the same calendar day, 03:01, which precedes the 09:00 start; the upper bound is
    // then raised to the start, so the window is empty rather than inverted.
    EXPECT_EQ((Schedule{weekdays, 540, 180}.window(logical(5), calendar).upper), at(6, 3));
    const auto empty = Schedule{weekdays, 540, 181}.window(logical(5), calendar);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.lower, at(5, 9));
    EXPECT_EQ(empty.upper, at(5, 9));
}

TEST_F(ScheduleTest, OffUntilNamesTheNextOpening) {
    const Schedule s{weekdays, 540, 1080};
    const Schedule anyStart{weekdays, std::nullopt, 1080};
    struct Row {
        const Schedule* schedule;
        Date instant;
        std::optional<OffUntil> expected;
    };
    // The answer depends on the distance in logical days: the same day names a time, the next is
    // tomorrow, and a later one is named by its weekday. A schedule without a start gives no time
    // for the last two. The 9th is a Friday, so its next opening is Monday the 12th.
    const Row rows[] = {
        {&s, at(5, 10), std::nullopt},
        {&s, at(5, 8), OffUntil::time(at(5, 9))},
        {&s, at(5, 18, 30), OffUntil::tomorrow(at(6, 9))},
        {&s, at(9, 18, 30), OffUntil::weekday(Weekday::monday, at(12, 9))},
        {&s, at(10, 10), OffUntil::weekday(Weekday::monday, at(12, 9))},
        {&s, at(11, 10), OffUntil::tomorrow(at(12, 9))},
        {&s, at(6, 2), OffUntil::tomorrow(at(6, 9))}, // still Monday's logical day
        {&anyStart, at(9, 19), OffUntil::weekday(Weekday::monday, std::nullopt)},
        {&anyStart, at(5, 3), OffUntil::tomorrow(std::nullopt)}, // Sunday's logical day
        {&anyStart, at(5, 3, 59), OffUntil::tomorrow(std::nullopt)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.schedule->offUntil(row.instant, calendar), row.expected) << row.instant.unixSeconds();
    }
}

TEST_F(ScheduleTest, NamesATimeOnlyForAStartExceptOnTheSameDay) {
    // Monday 03:00 belongs to Sunday's logical day; Sunday is a work day here, its window already over.
    const Schedule everyDay{{allWeekdays.begin(), allWeekdays.end()}, std::nullopt, 1080};
    // Sunday's window ran from 04:00 to 18:00, and the next one opens with Monday's logical day,
    // an hour after this instant.
    EXPECT_EQ(everyDay.offUntil(at(5, 3), calendar), OffUntil::tomorrow(std::nullopt));
    // A closed instant before the day's window on the same logical day: the answer names the 04:00 start.
    const Schedule late{weekdays, std::nullopt, 1080};
    EXPECT_EQ(late.offUntil(at(10, 12), calendar), OffUntil::weekday(Weekday::monday, std::nullopt));
    const Schedule evening{{Weekday::monday}, 1200, 1380};
    EXPECT_EQ(evening.offUntil(at(5, 12), calendar), OffUntil::time(at(5, 20)));
}

TEST_F(ScheduleTest, WindowPastMidnightBelongsToTheDayItStarted) {
    const Schedule s{{Weekday::monday}, 1200, 120};
    EXPECT_EQ(s.window(logical(5), calendar), (DateWindow{at(5, 20), at(6, 2)}));
    // Tuesday is no work day, yet 01:00 is open because the instant still belongs to Monday.
    EXPECT_TRUE(s.isOpen(at(6, 1), calendar));
    EXPECT_FALSE(s.isOpen(at(6, 2), calendar));
    // At 03:00 it is still Monday's logical day but its window is over, so the search goes on to
    // the Monday a week later.
    EXPECT_EQ(s.offUntil(at(6, 3), calendar), OffUntil::weekday(Weekday::monday, at(12, 20)));
}

TEST_F(ScheduleTest, SearchesEightDaysAndSaysNeverWhenNothingOpens) {
    const Schedule wednesdays{{Weekday::wednesday}, 540, 570};
    // Wednesday's window closed at 09:30, so the next opening is on the same weekday again. The
    // search has to cover today and seven more days to reach it.
    EXPECT_EQ(wednesdays.nextOpening(at(7, 10), calendar), at(14, 9));
    EXPECT_EQ(wednesdays.offUntil(at(7, 10), calendar), OffUntil::weekday(Weekday::wednesday, at(14, 9)));
    const Schedule closed{weekdays, 540, 540};
    EXPECT_FALSE(closed.isOpen(at(5, 9), calendar));
    EXPECT_FALSE(closed.nextOpening(at(5, 9), calendar));
    EXPECT_EQ(closed.offUntil(at(5, 9), calendar), OffUntil::never());
    EXPECT_EQ((Schedule{{}, 540, 1080}.offUntil(at(5, 10), calendar)), OffUntil::never());
    // A start before 04:00 opens in the previous logical day, so the day counts as open from 04:00.
    const Schedule early{weekdays, 120, 1080};
    // At 03:00 on Monday the logical day is Sunday, which is no work day. A start of 120 is not
    // carried past midnight as an end of 120 would be, so Monday is already open at 04:00.
    EXPECT_FALSE(early.isOpen(at(5, 3), calendar));
    EXPECT_TRUE(early.isOpen(at(5, 4), calendar));
}

TEST_F(ScheduleTest, HasWindow) {
    // Judged from the minutes alone, with an absent start counting as 240. So an end of 200 comes
    // too early, and one of 300 leaves an hour. An end of 0 is the following midnight, one minute
    // after 1439.
    const std::tuple<std::optional<std::int64_t>, std::int64_t, bool> rows[] = {
        {600, 600, false}, {std::nullopt, 200, false}, {700, 600, false},
        {std::nullopt, 300, true}, {1300, 180, true}, {1439, 0, true},
    };
    for (const auto& [from, until, expected] : rows) EXPECT_EQ((Schedule{weekdays, from, until}.hasWindow()), expected);
}

TEST(ScheduleClockChanges, WindowEndsFollowTheWallClock) {
    const Calendar ny("America/New_York", "en_US");
    // 02:00–03:00 is skipped on 2026-03-08: an end of 02:30 lands at 03:00.
    const Schedule s{{allWeekdays.begin(), allWeekdays.end()}, 1200, 150};
    EXPECT_EQ(s.window(LogicalDay(2026, 3, 7), ny).upper, *ny.date(2026, 3, 8, 3, 0, 0));
    // 01:00–02:00 repeats on 2026-11-01: an end of 01:30 is the first one.
    const Schedule t{{allWeekdays.begin(), allWeekdays.end()}, 1200, 90};
    EXPECT_EQ(t.window(LogicalDay(2026, 10, 31), ny).upper.unixSeconds(), 1793511000);
    // The repeated hour still lies in Saturday's logical day, after the window.
    EXPECT_FALSE(t.isOpen(Date::fromUnix(1793511000 + 3600), ny));
    EXPECT_EQ(t.offUntil(Date::fromUnix(1793511000 + 3600), ny), OffUntil::tomorrow(*ny.date(2026, 11, 1, 20, 0, 0)));
    // A spring-forward day opens at 04:00 like any other.
    const Schedule anyTime{{Weekday::sunday}, std::nullopt, 1080};
    // Four hours after midnight would be 05:00 on this day, since the hour from 02:00 is skipped;
    // the opening has to come from the wall clock time.
    EXPECT_EQ(anyTime.nextOpening(*ny.date(2026, 3, 8, 1, 30, 0), ny), *ny.date(2026, 3, 8, 4, 0, 0));
}

// In a zone ICU lacks, given as a POSIX rule, the hours move with the clocks: 19:30 lies after a 19:00 end on the
// Friday before the change to summer time and on the Monday after it alike.
TEST(ScheduleClockChanges, HoursFollowAPosixRuleAcrossItsChange) {
    // Standard time is one hour ahead of UTC, and summer time begins on the last Sunday of March,
    // the 29th in 2026. With the offset kept at one hour, Monday 19:30 would be read as 18:30 and
    // count as open.
    const InTimeZone inZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const Calendar calendar = Calendar::current();
    const Schedule s{weekdays, 540, 1140};
    struct Row {
        const char* local;
        double unix;
        bool open;
    };
    const Row rows[] = {
        {"Friday 18:30 CET", 1774632600, true},
        {"Friday 19:30 CET", 1774636200, false},
        {"Monday 18:30 CEST", 1774888200, true},
        {"Monday 19:30 CEST", 1774891800, false},
    };
    for (const auto& row : rows) EXPECT_EQ(s.isOpen(Date::fromUnix(row.unix), calendar), row.open) << row.local;
    EXPECT_EQ(s.window(LogicalDay(2026, 3, 30), calendar).upper.unixSeconds(), 1774890000);
}

TEST(ScheduleLocale, WorkDaysFollowTheLocaleWeekend) {
    using W = Weekday;
    const std::pair<const char*, std::set<Weekday>> rows[] = {
        {"en_US", {W::monday, W::tuesday, W::wednesday, W::thursday, W::friday}},
        {"de_DE", {W::monday, W::tuesday, W::wednesday, W::thursday, W::friday}},
        {"ar_SA", {W::sunday, W::monday, W::tuesday, W::wednesday, W::thursday}},
        {"fa_IR", {W::saturday, W::sunday, W::monday, W::tuesday, W::wednesday, W::thursday}},
    };
    // The work days are those outside the locale's weekend: Friday and Saturday for ar_SA, Friday
    // alone for fa_IR. The standard schedule adds no start and an end at 19:00.
    for (const auto& [locale, expected] : rows) {
        const Calendar calendar("UTC", locale);
        EXPECT_EQ(Schedule::localeWorkDays(calendar), expected) << locale;
        EXPECT_EQ(Schedule::standard(calendar), (Schedule{expected, std::nullopt, 1140})) << locale;
    }
}

TEST(ScheduleJSON, WritesFromOnlyWhenPresentAndChecksOnlyTypes) {
    const Schedule s{{Weekday::tuesday, Weekday::monday}, std::nullopt, 1140};
    EXPECT_EQ(json(s), json::parse(R"({"workDays":[2,3],"until":1140})"));
    // Reading drops the duplicate day, takes a null start as absent and ignores the unknown key.
    EXPECT_EQ(json::parse(R"({"workDays":[3,2,2],"from":null,"until":1140,"x":1})").get<Schedule>(), s);
    // Minutes outside a day are read as they stand, so code using a decoded schedule can't assume
    // a range.
    EXPECT_EQ(json::parse(R"({"workDays":[1],"from":-5,"until":5000})").get<Schedule>(),
              (Schedule{{Weekday::sunday}, -5, 5000}));
    for (const char* bad : {R"({"workDays":[9],"until":1140})", R"({"until":1140})", R"({"workDays":[2]})",
                            R"({"workDays":[2],"until":"1140"})", R"({"workDays":[2],"from":1.5,"until":1140})",
                            R"({"workDays":2,"until":1140})"})
        EXPECT_THROW(json::parse(bad).get<Schedule>(), DecodingError) << bad;
}
