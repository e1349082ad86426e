#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/InTimeZone.hpp"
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

// Whatever zone the process runs in, the user's calendar is made, under the zone's name as the user gave it, and
// tells the time the C library tells.
TEST(Calendar, CurrentAlwaysTellsTheSystemsLocalTime) {
    TemporaryDirectory zones;
    // A zone newer than ICU's data: the C library reads its file, ICU has never heard its name.
    writeFixedZoneFile(zones / "Far/Away", 5 * 3600 + 45 * 60, "+0545", "<+0545>-5:45");
    struct Case {
        const char* zone;
        std::optional<std::string> made; // the calendar's zone, when the case fixes it
        bool ownZones = false;
    };
    const Case cases[] = {
        {"UTC0", "UTC0"},
        {"JST-9", "JST-9"},
        {"posixrules", std::nullopt},
        {"Invalid/Zone", "Invalid/Zone"},
        {":/dev/zero", "/dev/zero"},
        {"Far/Away", "Far/Away", true},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1CEST,M3.5.0,M10.5.0/3"},
        {"EST5EDT", "EST5EDT"},
        {":Europe/Berlin", "Europe/Berlin"},
        {"", "UTC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const InTimeZone inZone(c.zone, c.ownZones ? std::optional(zones.path()) : std::nullopt);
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
    }
}

namespace {

// The zones of the system's zone table whose files are there; none when the table is missing.
std::vector<std::string> systemZones() {
    const std::filesystem::path folder = "/usr/share/zoneinfo";
    std::vector<std::string> zones;
    std::ifstream table(folder / "zone1970.tab");
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Country codes, coordinates, zone and comment, apart by tabs.
        std::istringstream fields(line);
        std::string codes, coordinates, zone;
        std::getline(fields, codes, '\t');
        std::getline(fields, coordinates, '\t');
        std::getline(fields, zone, '\t');
        if (!zone.empty() && std::filesystem::is_regular_file(folder / zone)) zones.push_back(zone);
    }
    return zones;
}

std::string utcText(std::time_t instant) {
    std::tm utc{};
    ::gmtime_r(&instant, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%MZ", &utc);
    return text;
}

} // namespace

// Every zone of the system's table, and POSIX rules, read by the user's calendar as the C library reads them through
// the coming year and a half, a year from today and a year from six months on: ICU's own zone data may be years
// older than the system's (a country that ended or brought back daylight-saving time since), and it may agree with
// the system's on the day the calendar is made and not months later, in summer or in winter. Instants on either
// side of noon UTC on the 15th of each month turn the day and the hour in every zone; each reading maps back to the
// instant mktime gives where no change lies within a day of it.
TEST(Calendar, CurrentReadsEveryZoneAsTheCLibraryDoesForAYearFromEitherOfTwoStarts) {
    std::vector<std::string> zones = {"GMT0BST,M3.5.0/1,M10.5.0", "CET-1CEST,M3.5.0,M10.5.0/3",
                                      "EST5EDT,M3.2.0,M11.1.0"};
    for (auto& zone : systemZones()) zones.push_back(std::move(zone));
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    ASSERT_TRUE(::gmtime_r(&now, &today));
    std::vector<std::time_t> instants;
    for (int month = 1; month <= 18; ++month) {
        std::tm noon{};
        noon.tm_year = today.tm_year;
        noon.tm_mon = today.tm_mon + month;
        noon.tm_mday = 15;
        noon.tm_hour = 12;
        const std::time_t at = ::timegm(&noon);
        for (const int minutes : {-11 * 60 - 50, -6 * 60 - 15, -61, 0, 59, 6 * 60 + 15, 11 * 60 + 50})
            instants.push_back(at + minutes * 60);
    }
    // One line for each zone read wrong, at its first wrong instant.
    std::vector<std::string> wrong;
    for (const auto& zone : zones) {
        const InTimeZone inZone(zone);
        const Calendar calendar = Calendar::current();
        for (const std::time_t instant : instants) {
            std::tm local{};
            ASSERT_TRUE(::localtime_r(&instant, &local));
            const CalendarComponents expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                              local.tm_min,         local.tm_sec,     local.tm_wday + 1};
            const auto read = calendar.components(Date::fromUnix(static_cast<double>(instant)));
            if (read != expected) {
                wrong.push_back(zone + " at " + utcText(instant) + ": read " +
                                (read ? std::to_string(read->hour) + ":" + std::to_string(read->minute) : "nothing") +
                                ", the system says " + std::to_string(local.tm_hour) + ":" +
                                std::to_string(local.tm_min));
                break;
            }
            const std::time_t dayBefore = instant - 86400, dayAfter = instant + 86400;
            std::tm before{}, after{};
            ::localtime_r(&dayBefore, &before);
            ::localtime_r(&dayAfter, &after);
            if (before.tm_gmtoff != after.tm_gmtoff) continue;
            std::tm wall = local;
            wall.tm_isdst = -1;
            const std::time_t back = ::mktime(&wall);
            const auto date = calendar.date(expected.year, expected.month, expected.day, expected.hour,
                                            expected.minute, expected.second);
            if (!date || date->unixSeconds() != static_cast<double>(back)) {
                wrong.push_back(zone + " at " + utcText(instant) + ": its wall time maps back to " +
                                (date ? std::to_string(date->unixSeconds()) : "nothing") + ", mktime to " +
                                std::to_string(back));
                break;
            }
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{}) << "of " << zones.size() << " zones";
}

// A zone ICU cannot make keeps its daylight-saving changes: the C library's rule is read at each instant, in
// both directions of the change and both hemispheres, with the same answers for skipped and repeated wall times
// as an ICU zone gives.
TEST(Calendar, CurrentFollowsAPosixRuleAcrossItsChanges) {
    struct Reading {
        double unix;
        CalendarComponents local;
    };
    struct WallTime {
        int year, month, day, hour, minute;
        double expectedUnix;
    };
    struct Case {
        const char* zone;
        std::vector<Reading> readings;
        std::vector<WallTime> wallTimes;
    };
    const Case cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         {{1774744200, {2026, 3, 29, 1, 30, 0, 1}},   // 00:30 UTC, still +1
          {1774747800, {2026, 3, 29, 3, 30, 0, 1}},   // 01:30 UTC, +2 from 01:00
          {1792886400, {2026, 10, 25, 2, 0, 0, 1}},   // 00:00 UTC, the first 02:00 (+2)
          {1792893600, {2026, 10, 25, 3, 0, 0, 1}},   // 02:00 UTC, +1 again
          {1767225600, {2026, 1, 1, 1, 0, 0, 5}}},    // a winter's day
         {{2026, 3, 29, 2, 30, 1774746000},           // in the gap: the change, 03:00 CEST
          {2026, 3, 29, 1, 59, 1774745940},           // before the gap
          {2026, 10, 25, 2, 30, 1792888200},          // repeated: the first 02:30 (CEST)
          {2026, 10, 25, 3, 0, 1792893600},           // after the repeat
          {2026, 7, 1, 19, 0, 1782925200}}},          // a summer's evening, 17:00 UTC
        {"AEST-10AEDT,M10.1.0,M4.1.0/3",
         {{1775314800, {2026, 4, 5, 2, 0, 0, 1}},     // 2026-04-04 15:00 UTC, the first 02:00 (+11)
          {1775318400, {2026, 4, 5, 2, 0, 0, 1}},     // 16:00 UTC, the second 02:00 (+10)
          {1791043200, {2026, 10, 4, 3, 0, 0, 1}}},   // 2026-10-03 16:00 UTC, +11 from 02:00
         {{2026, 10, 4, 2, 30, 1791043200},           // in the gap: 03:00 AEDT
          {2026, 4, 5, 2, 30, 1775316600}}},          // repeated: the first 02:30 (AEDT)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const InTimeZone inZone(c.zone);
        const Calendar calendar = Calendar::current();
        for (const auto& reading : c.readings)
            EXPECT_EQ(calendar.components(unix(reading.unix)), reading.local) << std::fixed << reading.unix;
        for (const auto& wall : c.wallTimes) {
            const auto date = calendar.date(wall.year, wall.month, wall.day, wall.hour, wall.minute, 0);
            ASSERT_TRUE(date);
            EXPECT_EQ(date->unixSeconds(), wall.expectedUnix) << wall.month << "-" << wall.day << " " << wall.hour;
        }
    }
}

// A TZ that names its zone file by path, with the colon or without, follows the file when a new zone is put in
// its place, whether the file is replaced or, as /etc/localtime, its link is pointed at another zone: the C
// library alone would keep the zone it read first for as long as TZ's text stays the same. TZ keeps that text.
TEST(Calendar, CurrentFollowsANewZoneInTheFileTZNames) {
    TemporaryDirectory zones;
    writeFixedZoneFile(zones / "east", 5 * 3600 + 45 * 60, "+0545", "<+0545>-5:45");
    writeFixedZoneFile(zones / "west", -3 * 3600, "-03", "<-03>3");
    const Date noon = unix(1778068800); // 2026-05-06 12:00 UTC
    const std::filesystem::path file = zones / "localtime", aside = zones / "localtime.new";
    for (const std::string marker : {":", ""}) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(marker + (linked ? " linked" : " copied"));
            const auto put = [&](const std::string& zone, const std::filesystem::path& at) {
                if (linked)
                    std::filesystem::create_symlink(zones / zone, at);
                else
                    std::filesystem::copy_file(zones / zone, at);
            };
            std::filesystem::remove(file);
            put("east", file);
            const std::string tz = marker + file.string();
            const InTimeZone inZone(tz);
            const auto before = Calendar::current().components(noon);
            ASSERT_TRUE(before);
            EXPECT_EQ((std::array{before->hour, before->minute}), (std::array{17, 45}));

            // Put aside, then renamed over the old one, as tools do.
            put("west", aside);
            std::filesystem::rename(aside, file);
            Calendar::reloadHostTimeZone();
            const Calendar after = Calendar::current();
            const auto components = after.components(noon);
            ASSERT_TRUE(components);
            EXPECT_EQ((std::array{components->hour, components->minute}), (std::array{9, 0}));
            EXPECT_EQ(after.timeZone(), file.string());
            ASSERT_NE(std::getenv("TZ"), nullptr);
            EXPECT_EQ(std::string(std::getenv("TZ")), tz);
        }
    }
}
