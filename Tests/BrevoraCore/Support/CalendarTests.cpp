#include <array>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/InTimeZone.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {
// 2026-03-08 in New York: clocks jump from 02:00 to 03:00. 2026-11-01: 01:00–02:00 happens twice.
Date unix(double seconds) { return Date::fromUnix(seconds); }
} // namespace

TEST(Calendar, TakesWeekSettingsFromTheLocaleAndComparesByValue) {
    const Calendar us("America/New_York", "en_US");
    const Calendar de("Europe/Berlin", "de_DE");
    EXPECT_EQ(us.firstWeekday(), 1);
    EXPECT_EQ(de.firstWeekday(), 2);
    EXPECT_EQ(de.minimumDaysInFirstWeek(), 4);
    EXPECT_EQ(us, Calendar("America/New_York", "en_US", 1, 1));
    EXPECT_NE(us, Calendar("America/New_York", "en_US", 2, 1));
    EXPECT_NE(us, Calendar("America/Chicago", "en_US"));
    EXPECT_THROW(Calendar("Mars/Olympus", "en_US"), Error);
    EXPECT_THROW(Calendar("UTC", "en_US", 0, 1), Error);
}

TEST(Calendar, ReadsComponentsInItsTimeZone) {
    const Date instant = unix(1767592800); // 2026-01-05 06:00 UTC, a Monday
    const auto tokyo = Calendar("Asia/Tokyo", "ja_JP").components(instant);
    ASSERT_TRUE(tokyo);
    EXPECT_EQ(*tokyo, (CalendarComponents{2026, 1, 5, 15, 0, 0, 2}));
    const auto la = Calendar("America/Los_Angeles", "en_US").components(instant);
    EXPECT_EQ(*la, (CalendarComponents{2026, 1, 4, 22, 0, 0, 1}));
    // Proleptic Gregorian before the 1582 switch, years before 1 AD counted astronomically.
    const Calendar utc("UTC", "en_US");
    EXPECT_EQ(utc.components(*utc.date(1500, 3, 1, 12, 0, 0))->day, 1);
    EXPECT_EQ(utc.components(*utc.date(0, 2, 29, 12, 0, 0))->month, 2);
}

TEST(Calendar, MapsSkippedWallTimesPastTheGapAndRepeatedOnesToTheEarlierInstant) {
    const Calendar ny("America/New_York", "en_US");
    struct Row {
        int year, month, day, hour, minute;
        double expectedUnix;
    };
    const Row rows[] = {
        {2026, 3, 8, 2, 30, 1772953200},  // in the gap: 03:00 EDT
        {2026, 3, 8, 3, 0, 1772953200},   // first time after the gap
        {2026, 3, 8, 1, 59, 1772953140},  // before the gap
        {2026, 11, 1, 1, 30, 1793511000}, // repeated: the first 01:30 (EDT)
        {2026, 11, 1, 2, 0, 1793516400},  // after the repeat
        {2026, 2, 30, 12, 0, 1772470800}, // carries into March 2
    };
    for (const auto& row : rows) {
        const auto date = ny.date(row.year, row.month, row.day, row.hour, row.minute, 0);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->unixSeconds(), row.expectedUnix) << row.month << "-" << row.day << " " << row.hour;
    }
    const auto onDate = ny.date(2, 30, 0, unix(1772960400)); // 2026-03-08 05:00 EDT
    EXPECT_EQ(onDate->unixSeconds(), 1772953200);
}

TEST(Calendar, TellsTheLocaleWeekend) {
    const Date friday = unix(1767960000);   // 2026-01-09 12:00 UTC
    const Date saturday = unix(1768046400); // 2026-01-10
    const Date sunday = unix(1768132800);   // 2026-01-11
    const Calendar us("UTC", "en_US");
    EXPECT_FALSE(us.isDateInWeekend(friday));
    EXPECT_TRUE(us.isDateInWeekend(saturday));
    EXPECT_TRUE(us.isDateInWeekend(sunday));
    const Calendar egypt("UTC", "ar_EG");
    EXPECT_TRUE(egypt.isDateInWeekend(friday));
    EXPECT_FALSE(egypt.isDateInWeekend(sunday));
}

TEST(Calendar, GregorianKeepsZoneAndWeekOfAnotherCalendarSystem) {
    const Calendar buddhist("Asia/Bangkok", "th_TH", "buddhist");
    const Calendar gregorian = buddhist.gregorian();
    EXPECT_EQ(gregorian.identifier(), "gregorian");
    EXPECT_EQ(gregorian.timeZone(), "Asia/Bangkok");
    EXPECT_EQ(gregorian.firstWeekday(), buddhist.firstWeekday());
    const Date instant = unix(1767592800);
    EXPECT_EQ(buddhist.components(instant)->year, 2569);
    EXPECT_EQ(gregorian.components(instant)->year, 2026);
}

// Whatever zone the process runs in, the user's calendar is made and tells the time the C library tells; a zone
// ICU cannot make, or makes other than the C library, takes the C library's offset, with one line saying so.
TEST(Calendar, CurrentAlwaysTellsTheSystemsLocalTime) {
    TemporaryDirectory zones;
    // A zone newer than ICU's data: the C library reads its file, ICU has never heard its name.
    writeFixedZoneFile(zones / "Far/Away", 5 * 3600 + 45 * 60, "+0545", "<+0545>-5:45");
    struct Case {
        const char* zone;
        std::optional<std::string> made; // the calendar's zone, when the case fixes it
        bool logged;
        bool ownZones = false;
    };
    const Case cases[] = {
        {"UTC0", "UTC", true},
        {"JST-9", "GMT+09:00", true},
        {"posixrules", std::nullopt, true},
        {"Invalid/Zone", "UTC", true},
        {":/dev/zero", "UTC", true},
        {"Far/Away", "GMT+05:45", true, true},
        {"CET-1CEST,M3.5.0,M10.5.0/3", std::nullopt, false},
        {"EST5EDT", "EST5EDT", false},
        {":Europe/Berlin", "Europe/Berlin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const InTimeZone inZone(c.zone, c.ownZones ? std::optional(zones.path()) : std::nullopt);
        LogLines log;
        const Calendar calendar = Calendar::current();
        EXPECT_EQ(Calendar::current(), calendar);
        if (c.made) EXPECT_EQ(calendar.timeZone(), *c.made);

        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ASSERT_TRUE(::localtime_r(&now, &local));
        const auto components = calendar.components(Date::fromUnix(static_cast<double>(now)));
        ASSERT_TRUE(components);
        EXPECT_EQ((std::array{components->day, components->hour, components->minute}),
                  (std::array{local.tm_mday, local.tm_hour, local.tm_min}));

        const std::string zone = c.zone[0] == ':' ? c.zone + 1 : c.zone;
        const auto lines = log.lines();
        if (c.logged || calendar.timeZone() != zone) {
            // Logged once for both calls, naming the zone and what stands in for it.
            ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
            EXPECT_NE(lines[0].find("\"" + zone + "\""), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("using " + calendar.timeZone()), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        }
    }
}
