#include <algorithm>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

#include "AppModelHarness.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "Tests/Support/InTimeZone.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// A model on the driver tests' working week (Monday to Friday, 09:00 to 18:00 in Berlin) whose time zone a test
// can move, which records usage data, and which writes each observable change and each report into the
// harness's transcript.
struct ClockedModel {
    AppModelHarness h;
    std::string zone = "Europe/Berlin";
    // One hide that runs out at 03:00 on Thursday, after the model was built.
    Date hideEnds = h.at(3, 0, 0, 7);
    AppModel::Observation observation;

    std::shared_ptr<AppModel> make(std::optional<EngineState> engine = std::nullopt) {
        auto user = driverSettings().user;
        user.hiddenVersions = {{VersionID("neck-turn-1"), hideEnds}};
        SettingsStore(h.defaults).save(user);
        auto environment = h.environment();
        environment.calendar = [this] { return Calendar(zone, "en_GB"); };
        environment.recordsAnalytics = true;
        h.model = AppModel::make(environment);
        h.model->shell = h.shell;
        if (engine) h.model->makeDriver(driverCatalogue(), *engine, PromptRing());
        h.model->start();
        h.transcript.clear();
        observation =
            h.model->observe([this](AppModel::Field field) { h.transcript.push_back(std::string(rawValue(field))); });
        return h.model;
    }

    std::size_t activeDays() const {
        const auto word = AnalyticsEvent::appActive(0, true, false, std::nullopt).nameWord();
        const auto queue = h.model->analytics()->queue();
        return std::count_if(queue.begin(), queue.end(), [&](const auto& envelope) { return envelope.event == word; });
    }
    // How often the transcript names the field or report.
    std::size_t count(const std::string& line) const { return std::count(h.transcript.begin(), h.transcript.end(), line); }
    // Makes Claude Code look installed, so that the next refresh of the agents changes what the model holds.
    void installClaude() const { writeFile(h.home / ".claude.json", "{}"); }
};

} // namespace

TEST(AppModelClocks, AZoneChangeAcrossFourStartsOneNewDayAndAnyOtherOnlyMovesTheClock) {
    ClockedModel c;
    const auto model = c.make(EngineState::fresh());
    c.h.moveTo(c.h.at(3, 30, 0, 7)); // 03:30 on Thursday: still Wednesday's logical day
    EXPECT_EQ(model->logicalDay(), LogicalDay(2026, 5, 6));
    ASSERT_EQ(c.activeDays(), 1u) << "noted at start";
    c.h.transcript.clear();

    // London: 02:30, the same logical day.
    const auto epoch = model->clockEpoch();
    c.zone = "Europe/London";
    c.h.clockEvents->change(ClockEvents::Change::timeZone);
    // The engine takes the new zone at once, which it saves; the day stays.
    EXPECT_EQ(c.h.transcript, (std::vector<std::string>{"engineEpoch", "clockEpoch"}));
    EXPECT_EQ(model->driver()->settings().calendar.timeZone(), "Europe/London");
    EXPECT_EQ(model->clockEpoch(), epoch + 1);
    EXPECT_EQ(model->settings().hiddenVersions.size(), 1u);
    // The timer is set again in the new zone: Berlin's 04:00, London's 03:00, is no transition any more.
    c.h.moveTo(c.h.at(4, 0, 0, 7));
    EXPECT_EQ(model->clockEpoch(), epoch + 1);

    // Helsinki: 04:30, Thursday's logical day.
    c.h.transcript.clear();
    c.zone = "Europe/Helsinki";
    c.h.clockEvents->change(ClockEvents::Change::timeZone);
    EXPECT_EQ(model->logicalDay(), LogicalDay(2026, 5, 7));
    EXPECT_TRUE(model->settings().hiddenVersions.empty());
    EXPECT_EQ(c.count("settings"), 1u);
    EXPECT_GE(c.count("engineEpoch"), 1u) << "the engine's day housekeeping asked for a save";
    EXPECT_EQ(c.activeDays(), 2u);
    EXPECT_EQ(c.h.transcript.back(), "clockEpoch");

    // Once: the clock set again within the same day starts nothing.
    c.h.transcript.clear();
    c.h.clockEvents->change(ClockEvents::Change::clockSet);
    EXPECT_EQ(c.h.transcript, std::vector<std::string>{"clockEpoch"});
    EXPECT_EQ(c.activeDays(), 2u);
}

TEST(AppModelClocks, ASleepThroughFourRefreshesAgentsAndEngineThenStartsTheDay) {
    ClockedModel c;
    const auto model = c.make(EngineState::fresh());
    // Asleep from 09:00 until 07:00 the next morning: the timer cannot run; Claude Code is installed meanwhile.
    c.h.scheduler->suspend(c.h.at(7, 0, 0, 7) - c.h.scheduler->now());
    c.installClaude();

    c.h.systemEvents->wake();
    ASSERT_GE(c.h.transcript.size(), 3u);
    EXPECT_EQ(c.h.transcript.front(), "agentsPresent");
    const auto firstSave = std::find(c.h.transcript.begin(), c.h.transcript.end(), "engineEpoch");
    const auto settings = std::find(c.h.transcript.begin(), c.h.transcript.end(), "settings");
    EXPECT_LT(firstSave, settings) << "the engine is refreshed before the new day's work";
    EXPECT_NE(settings, c.h.transcript.end()) << "the run-out hide is dropped";
    EXPECT_EQ(c.h.transcript.back(), "clockEpoch");
    EXPECT_EQ(model->logicalDay(), LogicalDay(2026, 5, 7));
    EXPECT_EQ(c.activeDays(), 2u);
    // Armed again from the wake, and the wait that fell due asleep is gone: one look at 08:00, within the hour.
    const auto epoch = model->clockEpoch();
    c.h.moveTo(c.h.at(8, 0, 0, 7));
    EXPECT_EQ(model->clockEpoch(), epoch + 1);
    EXPECT_EQ(model->logicalDay(), LogicalDay(2026, 5, 7));
}

TEST(AppModelClocks, TheTimerFiresAtEveryTransitionAndAtLeastHourly) {
    ClockedModel c;
    // The engine backs off until 09:25.
    auto engine = EngineState::fresh();
    engine.today.day = LogicalDay(2026, 5, 6);
    engine.today.backoffUntil = c.h.at(9, 25);
    const auto model = c.make(engine);
    std::vector<Date> fired;
    const auto observation = model->observe([&](AppModel::Field field) {
        if (field == AppModel::Field::clockEpoch) fired.push_back(c.h.scheduler->now());
    });

    c.h.moveTo(c.h.at(10));
    // A pause until 10:40 re-arms the timer for its end.
    model->updateSettings([&](UserSettings& user) { user.pausedUntil = c.h.at(10, 40); });
    c.h.moveTo(c.h.at(18, 30));
    const auto at = [&](int hour, int minute) { return c.h.at(hour, minute); };
    EXPECT_EQ(fired, (std::vector<Date>{at(9, 25), at(10, 40), at(11, 40), at(12, 40), at(13, 40), at(14, 40),
                                        at(15, 40), at(16, 40), at(17, 40), at(18, 0)}))
        << "back-off end, pause end, hourly, schedule end";

    // Thursday's window opens at 09:30; the night is covered hour by hour and the day starts at 04:00.
    model->updateSettings([](UserSettings& user) { user.schedule.from = 9 * 60 + 30; });
    fired.clear();
    c.h.moveTo(c.h.at(9, 45, 0, 7));
    ASSERT_FALSE(fired.empty());
    for (std::size_t i = 1; i < fired.size(); ++i) EXPECT_LE(fired[i] - fired[i - 1], 3600.0);
    EXPECT_NE(std::find(fired.begin(), fired.end(), c.h.at(4, 0, 0, 7)), fired.end());
    EXPECT_EQ(fired.back(), c.h.at(9, 30, 0, 7));
}

TEST(AppModelClocks, LeavingTheDeskReleasesTheExerciseAndComingBackReportsTheMoment) {
    ClockedModel c;
    const auto model = c.make(EngineState::fresh());
    c.h.moveTo(c.h.at(9, 5));
    model->driver()->tryOne();
    ASSERT_TRUE(c.h.overlay->session());
    c.h.transcript.clear();

    c.h.systemEvents->away(SystemEvents::Away::locked);
    c.h.main->runPending();
    EXPECT_EQ(c.h.overlay->calls, (std::vector<std::string>{"present", "lift"}));
    EXPECT_EQ(c.count("left locked"), 1u);
    c.h.overlay->finishClosing();

    // Unlocked: whatever came meanwhile is let go too, the agents are looked at afresh.
    c.installClaude();
    c.h.transcript.clear();
    c.h.systemEvents->back(SystemEvents::Back::unlocked);
    c.h.main->runPending();
    EXPECT_EQ(c.h.overlay->calls.size(), 2u) << "nothing left to release";
    EXPECT_EQ(c.count("agentsPresent"), 1u);
    EXPECT_EQ(c.h.transcript.back(), "returned unlocked");

    // Displays awake: the agents and the report, and the engine is left alone.
    std::filesystem::remove(c.h.home / ".claude.json");
    c.h.transcript.clear();
    const auto epoch = model->engineEpoch();
    c.h.systemEvents->back(SystemEvents::Back::displaysAwake);
    c.h.main->runPending();
    EXPECT_EQ(c.h.transcript, (std::vector<std::string>{"agentsPresent", "returned displaysAwake"}));
    EXPECT_EQ(model->engineEpoch(), epoch);
}

TEST(AppModelClocks, TheActiveDayCountsAPauseOnlyWhileItLasts) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "a pause that has ended" : "a pause that lasts");
        ClockedModel c;
        auto user = driverSettings().user;
        user.pausedUntil = ended ? c.h.at(8) : c.h.at(10);
        SettingsStore(c.h.defaults).save(user);
        auto environment = c.h.environment();
        environment.recordsAnalytics = true;
        c.h.model = AppModel::make(environment);
        c.h.model->start();
        const auto queue = c.h.model->analytics()->queue();
        const auto active = std::find_if(queue.begin(), queue.end(), [](const auto& envelope) {
            return envelope.event == AnalyticsEvent::appActive(0, true, false, std::nullopt).nameWord();
        });
        ASSERT_NE(active, queue.end());
        const auto paused = AnalyticsEvent::appActive(0, true, !ended, Pace::Kind::fixed).properties();
        EXPECT_EQ(active->properties.at("paused"), paused.at("paused"));
        EXPECT_EQ(active->properties.at("pace"), paused.at("pace"));
    }
}

// On the environment's own calendar, the process's, the model is built in every zone the desk may run in: a
// POSIX rule, a zone file, a zone ICU has not heard of, nonsense. Its day is the user's own, from 04:00 of the
// wall clock the C library shows.
TEST(AppModelClocks, IsBuiltInAnyTimeZoneOfTheProcessAndCountsTheUsersDay) {
    TemporaryDirectory zones;
    writeFixedZoneFile(zones / "Far/Away", 9 * 3600, "+09", "<+09>-9");
    // 2026-05-06 20:30 UTC: 05:30 on Thursday in Tokyo, still Wednesday's day in Greenwich.
    const Date instant = Date::fromUnix(1778099400);
    struct Case {
        const char* zone;
        std::optional<std::string> sameDayAs;
        bool ownZones = false;
    };
    for (const auto& c : {Case{"UTC0", "UTC"}, Case{"JST-9", "Asia/Tokyo"}, Case{"posixrules", std::nullopt},
                          Case{"Invalid/Zone", "UTC"}, Case{"Far/Away", "Asia/Tokyo", true}}) {
        SCOPED_TRACE(c.zone);
        const InTimeZone inZone(c.zone, c.ownZones ? std::optional(zones.path()) : std::nullopt);
        AppModelHarness h;
        h.scheduler = std::make_shared<ManualScheduler>(instant);
        auto environment = h.environment();
        // The environment's own calendar, the user's as the process finds it.
        environment.calendar = AppEnvironment().calendar;
        std::shared_ptr<AppModel> model;
        ASSERT_NO_THROW(model = AppModel::make(environment));
        model->start();
        const std::time_t dayStartsLater = static_cast<std::time_t>(instant.unixSeconds()) - 4 * 3600;
        std::tm local{};
        ASSERT_TRUE(::localtime_r(&dayStartsLater, &local));
        EXPECT_EQ(model->logicalDay(), LogicalDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
        if (c.sameDayAs) EXPECT_EQ(model->logicalDay(), LogicalDay(instant, Calendar(*c.sameDayAs, "en_GB")));
    }
    EXPECT_NE(LogicalDay(instant, Calendar("Asia/Tokyo", "en_GB")), LogicalDay(instant, Calendar("UTC", "en_GB")));
}
