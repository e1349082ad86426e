/*
 * Checks that the next local midnight is found by the calendar and not by adding 24 hours, on days
 * where the two differ. Each row gives a zone, a moment and the exact start of the following day.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Day/LocalMidnight.hpp"

using namespace brevora;

TEST(LocalMidnight, NextDayStartsAcrossBothDaylightSavingChanges) {
    struct Case {
        const char* name;
        const char* zone;
        double nowUnix;
        double expectedUnix;
    };
    // In the 23-hour row it is 00:30 and the next day starts 81000 seconds later, 22.5 hours;
    // counting to 24 hours would give 01:00.
    const Case cases[] = {
        // Havana moves its clocks at midnight: in March midnight is skipped, in November it comes twice.
        {"skipped midnight: 01:00 -04 after 23:00 -05", "America/Havana", 1772942400, 1772946000},
        {"repeated midnight, before it: the first one", "America/Havana", 1793503800, 1793505600},
        {"repeated midnight, after it: the next day's", "America/Havana", 1793511000, 1793595600},
        {"23-hour day", "Europe/Berlin", 1774740600, 1774821600},
        {"25-hour day", "Europe/Berlin", 1792881000, 1792969200},
        {"the last minute of a year", "Europe/Berlin", 1798757940, 1798758000},
        {"exactly midnight: the next one", "Europe/Berlin", 1798758000, 1798844400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto next = nextLocalMidnight(Date::fromUnix(c.nowUnix), Calendar(c.zone, "en_US"));
        // Ends the whole test when there is no result, since the next line reads through it.
        ASSERT_TRUE(next);
        EXPECT_DOUBLE_EQ(next->unixSeconds(), c.expectedUnix);
    }
}
