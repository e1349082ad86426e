#include <gtest/gtest.h>

#include "BrevoraCore/Picker/Ramp.hpp"

using namespace brevora;

namespace {

const std::set<Weekday> mondayToFriday{Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                                       Weekday::friday};

} // namespace

TEST(RampWorkDays, CountsOnlyTheWorkingDaysStrictlyBetween) {
    // 2026-12-11 is a Friday, 2026-12-14 a Monday.
    const std::tuple<LogicalDay, LogicalDay, int> rows[] = {
        {LogicalDay(2026, 12, 14), LogicalDay(2026, 12, 14), 0}, // same day
        {LogicalDay(2026, 12, 14), LogicalDay(2026, 12, 15), 0}, // adjacent
        {LogicalDay(2026, 12, 15), LogicalDay(2026, 12, 14), 0}, // backwards
        {LogicalDay(2026, 12, 20), LogicalDay(2026, 12, 10), 0}, // far backwards
        {LogicalDay(2026, 12, 14), LogicalDay(2026, 12, 16), 1}, // Tuesday only
        {LogicalDay(2026, 12, 11), LogicalDay(2026, 12, 14), 0}, // Friday to Monday: only the weekend
        {LogicalDay(2026, 12, 14), LogicalDay(2026, 12, 21), 4}, // Monday to Monday: neither end counts
        {LogicalDay(2026, 12, 11), LogicalDay(2026, 12, 18), 4}, // Friday to Friday
        {LogicalDay(2026, 12, 12), LogicalDay(2026, 12, 20), 5}, // Saturday to Sunday a week later
        {LogicalDay(2026, 12, 14), LogicalDay(2027, 1, 4), 14},  // three weeks, across the year
        {LogicalDay(2026, 1, 1), LogicalDay(2027, 1, 1), 260},   // Thursday to Friday a year later
        {LogicalDay(1969, 12, 29), LogicalDay(1970, 1, 5), 4},   // across the ordinal origin
        {LogicalDay(1969, 12, 26), LogicalDay(1969, 12, 29), 0}, // Friday to Monday before 1970
    };
    for (const auto& [first, second, expected] : rows)
        EXPECT_EQ(Ramp::workDaysBetween(first, second, mondayToFriday), expected)
            << first.key() << " to " << second.key();
}

TEST(RampWorkDays, FollowsTheGivenWorkingDays) {
    const LogicalDay monday(2026, 12, 14);
    const LogicalDay mondayAfter(2026, 12, 28); // 13 days between
    const std::pair<std::set<Weekday>, int> rows[] = {
        {std::set<Weekday>{}, 0},
        {std::set<Weekday>{Weekday::sunday}, 2},
        {std::set<Weekday>{Weekday::monday}, 1}, // the Monday between, not the ends
        {std::set<Weekday>{Weekday::saturday, Weekday::sunday}, 4},
        {std::set<Weekday>(allWeekdays.begin(), allWeekdays.end()), 13},
    };
    for (const auto& [workDays, expected] : rows)
        EXPECT_EQ(Ramp::workDaysBetween(monday, mondayAfter, workDays), expected) << workDays.size();
}

TEST(RampWorkDays, AgreesWithADayByDayCount) {
    const std::set<Weekday> workDays{Weekday::monday, Weekday::wednesday, Weekday::saturday};
    const LogicalDay first = LogicalDay::fromOrdinal(-40);
    for (std::int64_t span = 0; span < 60; ++span) {
        const LogicalDay second = first.adding(span);
        int expected = 0;
        for (std::int64_t d = 1; d < span; ++d) expected += workDays.contains(first.adding(d).weekday()) ? 1 : 0;
        EXPECT_EQ(Ramp::workDaysBetween(first, second, workDays), expected) << span;
    }
}
