#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "Brevora/Services/SystemClockEvents.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "Tests/Support/InTimeZone.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "Tests/Doubles/ManualClockEvents.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Change = ClockEvents::Change;

// A folder standing for /etc, with its zone file.
struct ZoneFolder {
    TemporaryDirectory etc;
    std::filesystem::path zoneFile = etc / "localtime";

    ZoneFolder() { writeFile(zoneFile, "TZif zone A"); }
    // The way tools put a new zone in place: written aside, then renamed over the old one.
    void replaceZone(const std::string& contents) {
        writeFile(etc / "localtime.new", contents);
        std::filesystem::rename(etc / "localtime.new", zoneFile);
    }
};

} // namespace

TEST(SystemClockEvents, AReplacedZoneFileIsOneTimeZoneChange) {
    ZoneFolder folder;
    std::vector<Change> changes;
    SystemClockEvents events(folder.zoneFile);
    events.onChange = [&](Change change) { changes.push_back(change); };
    folder.replaceZone("TZif zone B");
    QTest::qWait(50);
    EXPECT_TRUE(changes.empty()) << "not started";

    events.start();
    folder.replaceZone("TZif zone C");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.empty(); }));
    writeFile(folder.etc / "adjtime", "another file of the folder");
    folder.replaceZone("TZif zone C");
    QTest::qWait(100);
    EXPECT_EQ(changes, std::vector<Change>{Change::timeZone}) << "the same zone again, or another file, is no change";
}

// Under a TZ that names its zone file, that file is the one followed (not /etc/localtime), and the zone put in its
// place is the one the user's calendar reads once the change is reported.
TEST(SystemClockEvents, FollowsTheZoneFileTZNames) {
    TemporaryDirectory zones;
    writeFixedZoneFile(zones / "localtime", 5 * 3600 + 45 * 60, "+0545", "<+0545>-5:45");
    const InTimeZone inZone(":" + (zones / "localtime").string());
    std::vector<Change> changes;
    SystemClockEvents events;
    events.onChange = [&](Change change) {
        if (change == Change::timeZone) changes.push_back(change);
    };
    events.start();
    writeFixedZoneFile(zones / "localtime.new", -3 * 3600, "-03", "<-03>3");
    std::filesystem::rename(zones / "localtime.new", zones / "localtime");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.empty(); }));
    const auto noon = Calendar::current().components(Date::fromUnix(1778068800)); // 2026-05-06 12:00 UTC
    ASSERT_TRUE(noon);
    EXPECT_EQ(noon->hour, 9);
}

TEST(SystemClockEvents, TheDayTimerIsArmedAgainAfterItFires) {
    ZoneFolder folder;
    std::vector<Change> changes;
    SystemClockEvents events(folder.zoneFile, [](Date now) { return std::optional(now + 0.02); });
    // The machine's own clock may be set while the test runs (a virtual machine's time sync): that is a
    // clockSet of its own, and the timer is armed again after it as after a new day.
    events.onChange = [&](Change change) {
        if (change != Change::clockSet) changes.push_back(change);
    };
    events.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() >= 2; }));
    EXPECT_EQ(changes[0], Change::newDay);
    EXPECT_EQ(changes[1], Change::newDay);
}

TEST(ManualClockEvents, ReportsOnlyOnceStarted) {
    ManualClockEvents events;
    std::vector<Change> changes;
    events.onChange = [&](Change change) { changes.push_back(change); };
    events.change(Change::clockSet);
    events.start();
    events.change(Change::newDay);
    EXPECT_EQ(changes, std::vector<Change>{Change::newDay});
}
