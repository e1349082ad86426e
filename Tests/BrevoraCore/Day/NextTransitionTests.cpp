/*
 * Checks the moment at which the answer about a schedule may next change. The candidates are the
 * window's start and end, the end of a pause, the end of a back-off and the next 04:00 day start;
 * the earliest one strictly after now wins. One table of cases runs through a single loop, with
 * times written as hours from a fixed Monday in UTC, so no clock change interferes.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Day/NextTransition.hpp"

using namespace brevora;

namespace {

const Calendar utc("UTC", "en_US");

// 2026-12-14 is a Monday; hours past 24 run into the following days.
Date monday(int hour, int minute = 0, int second = 0) { return *utc.date(2026, 12, 14, hour, minute, second); }

// Both bounds are minutes after midnight; an absent start means the window opens with the day at
// 04:00.
Schedule weekdays(std::optional<std::int64_t> from, std::int64_t until) {
    return Schedule{{Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday, Weekday::friday},
                    from, until};
}

} // namespace

TEST(NextTransition, EarliestCandidateStrictlyAfterNow) {
    const Schedule office = weekdays(540, 1020);
    const Schedule evening = weekdays(1200, 120); // 20:00 to 02:00
    const Schedule anyTime = weekdays(std::nullopt, 1140);
    struct Case {
        const char* name;
        Schedule schedule;
        Date after;
        std::optional<Date> paused;
        std::optional<Date> backoff;
        Date expected;
    };
    // Hours above 24 give later days: 24 + 4 is Tuesday 04:00, and 5 * 24 + 12 is Saturday noon.
    // In the pause case monday(30) is Tuesday 06:00, which loses to the day start at monday(28),
    // Tuesday 04:00.
    const std::vector<Case> cases{
        {"before the window opens", office, monday(8), {}, {}, monday(9)},
        {"inside the window", office, monday(12), {}, {}, monday(17)},
        {"after the window: the next day starts first", office, monday(18), {}, {}, monday(24 + 4)},
        {"a bound equal to now is not taken", office, monday(9), {}, {}, monday(17)},
        {"small hours belong to the day before", office, monday(3), {}, {}, monday(4)},
        {"pause ends inside the window", office, monday(12), monday(12, 30), {}, monday(12, 30)},
        {"a pause already over is ignored", office, monday(12), monday(11), {}, monday(17)},
        {"a pause past the day end loses to it", office, monday(18), monday(30), {}, monday(28)},
        {"back-off ends a second later", office, monday(12), {}, monday(12, 0, 1), monday(12, 0, 1)},
        {"window bounds on a Saturday still count", office, monday(5 * 24 + 12), {}, {}, monday(5 * 24 + 17)},
        {"Saturday evening waits for Sunday's day start", office, monday(5 * 24 + 18), {}, {}, monday(6 * 24 + 4)},
        {"a window ending after midnight", evening, monday(23), {}, {}, monday(24 + 2)},
        {"past midnight inside that window", evening, monday(24 + 1), {}, {}, monday(24 + 2)},
        {"no start opens with the day", anyTime, monday(3, 30), {}, {}, monday(4)},
    };
    for (const auto& c : cases) {
        const Date result = nextTransition(c.schedule, c.paused, c.after, utc, c.backoff);
        EXPECT_EQ(result, c.expected) << c.name << ": off by " << (result - c.expected) << " s";
        const LogicalDay day(c.after, utc);
        // The next day start is a candidate in each case, so the result can't lie beyond it,
        // whatever the pause or back-off.
        EXPECT_LE(result, day.next().start(utc)) << c.name;
    }
}
