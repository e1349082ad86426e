/*
 * Builds app models on a harness of test doubles and checks what they load, whom they notify and
 * what they write. Construction only reads stored settings, ledger and files; start() then brings
 * up the running parts, with an engine when a catalogue was staged beforehand. A settings change
 * goes through updateSettings to the store, the sound player, the engine and the analytics queue,
 * whereas adoptEngineSettings takes the engine's changes without echoing them. Tests that compare
 * the settings file flush the store first, and those that stage a catalogue or change the
 * environment do so before the model is made.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppModelHarness.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "Tests/Support/LogLines.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

TEST(AppModelConstruction, LoadsWhatIsStoredAndOpensNothing) {
    AppModelHarness h;
    // Stored settings with one hide that ran out an hour ago and one still running, sounds off; prompts off on
    // disk; a stored ledger.
    auto stored = UserSettings::defaults(AppModelHarness::berlin());
    stored.sound = false;
    // Around the clock's 9 o'clock: the hide until 8 is over and should be dropped on loading,
    // while the one until 10 should stay.
    stored.hiddenVersions = {{VersionID("neck-turn-1"), h.at(8)}, {VersionID("neck-turn-2"), h.at(10)}};
    SettingsStore(h.defaults).save(stored);
    AgentLedger ledger;
    ledger.connected = {Agent::codex};
    AgentLedger::Store(*h.defaults).save(ledger);
    fs::create_directories(h.support() / "Timing");
    writeFile(h.support() / "Timing/prompts-off", "");
    h.catalogue = driverCatalogue();
    // The arranging saves above go through the same defaults the model will use. Emptying the
    // transcript here makes the later check for an empty one speak of construction alone.
    h.transcript.clear();

    const auto model = h.make();
    // The prompts-off file turns this off; the stored settings above only changed the sound and
    // the hides.
    EXPECT_FALSE(model->settings().usePromptText);
    EXPECT_FALSE(model->settings().sound);
    EXPECT_FALSE(h.sound->chimeEnabled);
    EXPECT_EQ(model->settings().hiddenVersions,
              (std::map<VersionID, Date>{{VersionID("neck-turn-2"), h.at(10)}}));
    EXPECT_EQ(model->agents().ledger(), ledger);
    EXPECT_EQ(model->logicalDay(), LogicalDay(2026, 5, 6));
    // The stop message comes from the catalogue, so the catalogue has to be staged before make().
    // The next test shows the overlay without one.
    EXPECT_EQ(h.overlay->stopMessage, h.catalogue->rules().global.stopMessage);
    EXPECT_TRUE(h.overlay->onClosed);
    EXPECT_EQ(model->installer().helperPath(), (h.support() / "bin/brevora-hook").string());
    EXPECT_EQ(model->loginItemStatus(), LoginItemStatus::notRegistered);

    // A model that is never started, as the gallery builds them, has no engine, socket, writer or
    // timer, and wrote nothing: not even the settings it cleaned up.
    EXPECT_FALSE(model->driver());
    EXPECT_TRUE(h.watches.descriptors().empty());
    EXPECT_EQ(h.writerClock->waiting(), 0u);
    EXPECT_FALSE(h.scheduler->nextDue());
    // GoogleTest builds the message only when the check fails, so front() is not called on an
    // empty transcript.
    EXPECT_TRUE(h.transcript.empty()) << h.transcript.front();
    EXPECT_EQ(fs::directory_iterator(h.support() / "Timing")->path().filename(), "prompts-off");
    EXPECT_FALSE(fs::exists(h.support() / "state.json"));
}

TEST(AppModelConstruction, StartsEmptyWithNothingStored) {
    AppModelHarness h;
    const auto model = h.make();
    EXPECT_EQ(model->settings(), UserSettings::defaults(AppModelHarness::berlin()));
    EXPECT_EQ(model->agents().ledger(), AgentLedger{});
    EXPECT_FALSE(h.overlay->stopMessage);
    EXPECT_TRUE(h.sound->chimeEnabled);
    EXPECT_FALSE(model->catalogue());
}

TEST(AppModelObservation, AnEqualValueWakesNobodyAndAChangeNamesItsField) {
    // Without an engine, whose own saves would move the engine epoch as well.
    AppModelHarness h;
    const auto model = h.make();
    model->start();
    std::vector<std::string> heard;
    // The observation has to be kept in a variable: once it is destroyed the callback hears
    // nothing more, and the checks for silence below would pass for the wrong reason.
    const auto observation = model->observe([&](AppModel::Field field) { heard.emplace_back(rawValue(field)); });

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // These cases share one model and run in order, so each must leave it as it found it, or the
    // next would start from another state.
    const std::vector<Case> unchanged = {
        {"exercises pane", [&] { model->setExercisesPane(model->exercisesPane()); }},
        {"updates", [&] { model->noteUpdates(false, false); }},
        {"settings, nothing changed", [&] { model->updateSettings([](UserSettings&) {}); }},
        {"settings, the same fitness",
         [&] { model->updateSettings([&](UserSettings& s) { s.fitness = model->settings().fitness; }); }},
        {"engine settings, only what the model keeps",
         [&] {
             // Flips two fields that the model keeps for itself when it adopts the engine's
             // settings. Its own values win, the result equals what it already had, and no notice
             // goes out. Were either flip taken over, "settings" would be heard.
             auto user = model->settings();
             user.shareUsageData = !user.shareUsageData;
             user.usePromptText = !user.usePromptText;
             model->adoptEngineSettings(user);
         }},
        {"onboarding listening", [&] { model->setOnboardingListening(false); }},
        {"login item", [&] { model->refreshLoginItem(); }},
        {"agents", [&] { model->agents().refresh(); }},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(heard.empty()) << heard.front();
        // Clears even after a failure, so one noisy case doesn't make the following ones fail too.
        heard.clear();
    }

    // The whole list is compared, so a second notice for the same change would fail as well as a
    // wrong field. For example, noteUpdates(true, false) moves only the first of its two values
    // and must name updatesConfigured once.
    const std::vector<std::pair<Case, std::vector<std::string>>> changed = {
        {{"exercises pane", [&] { model->setExercisesPane({true, Joint::knees}); }}, {"exercisesPane"}},
        {{"updates", [&] { model->noteUpdates(true, false); }}, {"updatesConfigured"}},
        {{"settings", [&] { model->updateSettings([](UserSettings& s) { s.sound = !s.sound; }); }}, {"settings"}},
        {{"onboarding listening", [&] { model->setOnboardingListening(true); }}, {"onboardingListening"}},
        {{"login item",
          [&] {
              // The staged status has to change before the refresh, which reads it anew. The same
              // call in the list above found the old status and stayed silent.
              h.loginItem = LoginItemStatus::enabled;
              model->refreshLoginItem();
          }},
         {"loginItemStatus"}},
    };
    for (const auto& [c, fields] : changed) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(heard, fields);
        heard.clear();
    }
}

TEST(AppModelObservation, AnObserverHearsUntilItsObservationIsDroppedEvenFromInsideANotice) {
    AppModelHarness h;
    auto model = h.make();
    std::vector<std::string> heard;
    // Flips twoAtMost on each call so that it is a real change; setting an equal pane would wake
    // nobody.
    const auto toggle = [&] { model->setExercisesPane({!model->exercisesPane().twoAtMost, std::nullopt}); };
    // Declared before the first observer because that one's callback refers to it, and filled only
    // afterwards so that it stands second in line.
    AppModel::Observation second;
    AppModel::Observation first = model->observe([&](AppModel::Field) {
        heard.push_back("first");
        // Stops the next one in line before it hears this change.
        second.stop();
    });
    second = model->observe([&](AppModel::Field) { heard.push_back("second"); });
    // Held by pointer so that the callback can destroy its own observation in the middle of a
    // notice. The reset is its last step, as nothing of the observation may be used after it.
    auto third = std::make_unique<AppModel::Observation>();
    *third = model->observe([&](AppModel::Field) {
        heard.push_back("third");
        third.reset();
    });
    toggle();
    // Observers are told in the order they registered. The second was stopped before its turn, and
    // the third heard this one change and then removed itself, which leaves only the first for the
    // next toggle.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));

    heard.clear();
    AppModel::Observation moved = std::move(first);
    toggle();
    EXPECT_EQ(heard, std::vector<std::string>{"first"}) << "a moved observation keeps hearing";
    {
        const AppModel::Observation dropped = std::move(moved);
    }
    heard.clear();
    toggle();
    EXPECT_TRUE(heard.empty());

    // Observations that outlive the model let go quietly.
    const auto late = model->observe([](AppModel::Field) {});
    // The harness holds a reference of its own, so both must go before the model is destroyed. The
    // late observation then ends after the model it watched.
    h.model.reset();
    model.reset();
}

TEST(AppModelSettings, AChangeIsSavedPushedAndReportedOnlyOnceOnboardingIsOver) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    auto environment = h.environment();
    environment.recordsAnalytics = true;
    const auto model = AppModel::make(environment);
    model->start();
    // Starting the model may queue events too, so the checks below compare with an earlier size
    // instead of a fixed count.
    const auto queued = [&] { return model->analytics()->queue().size(); };

    model->updateSettings([](UserSettings& s) { s.sound = false; });
    EXPECT_FALSE(h.sound->chimeEnabled);
    EXPECT_FALSE(SettingsStore(h.defaults).load(AppModelHarness::berlin(), false).sound);
    EXPECT_FALSE(model->driver()->settings().user.sound);
    // Finishing onboarding is not reported here; later changes are, one event per field.
    const auto before = queued();
    model->updateSettings([](UserSettings& s) { s.onboarding = OnboardingStep::finished; });
    EXPECT_EQ(queued(), before);
    model->updateSettings([](UserSettings& s) {
        s.sound = true;
        s.fitness = Fitness::regularly;
    });
    // Sound was switched off at the top, so switching it on is a real change. Together with
    // fitness that makes two changed fields in one call, hence two events.
    EXPECT_EQ(queued(), before + 2);

    // The engine's own changes are kept but neither pushed back nor reported.
    auto fromEngine = model->settings();
    fromEngine.carefulWith = {Joint::wrists};
    fromEngine.lastPane = WindowPane::agents;
    model->adoptEngineSettings(fromEngine);
    EXPECT_EQ(model->settings().carefulWith, std::set<Joint>{Joint::wrists});
    // The pane last open belongs to the model: the engine's copy said agents, yet the model stays
    // at exercises, while carefulWith from the same copy was adopted.
    EXPECT_EQ(model->settings().lastPane, WindowPane::exercises);
    // Still empty in the engine, which shows that the adopted value wasn't pushed back to it.
    EXPECT_TRUE(model->driver()->settings().user.carefulWith.empty());
    EXPECT_EQ(queued(), before + 2);

    // Turning sharing off empties the queue before anything about it could be queued.
    model->updateSettings([](UserSettings& s) { s.shareUsageData = false; });
    EXPECT_EQ(queued(), 0u);
}

// The user edits the settings file while the app runs: the hook event's ledger write, the analytics keys and the
// onboarding's Connect each write their own keys over the file as it is, and the edit stays.
TEST(AppModelSettings, AnEditOfTheFileLastsUntilTheUserChangesThatSettingInTheApp) {
    AppModelHarness h;
    auto environment = h.environment();
    // The test keeps the same store object the model gets, so that it can flush pending writes and
    // find the file's path.
    const auto defaults = std::make_shared<FileUserDefaults>(FileUserDefaults::standard(h.home.path()));
    environment.defaults = defaults;
    environment.recordsAnalytics = true;
    const auto model = AppModel::make(environment);
    model->start();
    ASSERT_TRUE(defaults->flush());
    const auto stored = [&] { return nlohmann::json::parse(readFile(defaults->path())); };
    auto edited = stored();
    edited["pace.minutesBetween"] = 90;
    edited["playSounds"] = false;
    writeFile(defaults->path(), edited.dump());

    model->handle(HookEvent(Agent::claude, "a", HookEvent::Kind::stopped));
    // The model still holds sound as on in memory. Writing all its settings here would turn
    // playSounds back to true, so only the onboarding key may be written.
    model->updateSettings([](UserSettings& s) { s.onboarding = OnboardingStep::tryOne; });
    ASSERT_TRUE(defaults->flush());
    auto now = stored();
    EXPECT_EQ(now["pace.minutesBetween"], 90);
    EXPECT_EQ(now["playSounds"], false);
    EXPECT_EQ(now["onboardingStep"], "tryOne");
    EXPECT_EQ(now["agents.heardFrom"], nlohmann::json::array({"claude"}));
    // Until the next start the app goes on with what it read.
    EXPECT_TRUE(model->settings().sound);

    // Now the app itself changes the pace, so the edited 90 gives way to 60. The sound wasn't
    // touched in the app, and its edited false stays.
    model->panes().setPaceMinutes(60);
    ASSERT_TRUE(defaults->flush());
    now = stored();
    EXPECT_EQ(now["pace.minutesBetween"], 60);
    EXPECT_EQ(now["playSounds"], false);
}

TEST(AppEnvironment, ASenderNeedsARunThatUploadsAndValidBuildFacts) {
    const BuildInfo valid{{{"BVPostHogToken", "phc_abcdefghijklmnopqrstuvwxyz0123"},
                           {"BVPostHogHost", "https://eu.i.posthog.com"}}};
    const BuildInfo noHost{{{"BVPostHogToken", "phc_abcdefghijklmnopqrstuvwxyz0123"}}};
    const AnalyticsConfig::Run release;
    struct Case {
        const char* name;
        AnalyticsConfig::Run run;
        BuildInfo build;
        bool sends;
    };
    // A valid build is not enough: a temporary copy, a gallery run or a debug build each stops
    // sending by itself. The override lifts only the debug case here.
    for (const auto& c : {
             Case{"release", release, valid, true},
             Case{"no host", release, noHost, false},
             Case{"on removable media", {.temporaryCopy = true}, valid, false},
             Case{"a gallery run", {.gallery = true}, valid, false},
             Case{"debug", {.debugBuild = true}, valid, false},
             Case{"debug with the switch", {.debugBuild = true, .debugOverride = true}, valid, true},
         }) {
        SCOPED_TRACE(c.name);
        const auto sender = AppEnvironment::makeAnalyticsSender(c.run, c.build);
        EXPECT_EQ(sender.has_value(), c.sends);
        // A refused run gives no sender, so the endpoint is read only where there is one. It is
        // the build's host with /batch/ added.
        if (sender) {
            EXPECT_EQ(sender->config.endpoint(), "https://eu.i.posthog.com/batch/");
        }
    }
    // This test program is a debug build.
    EXPECT_TRUE(AppEnvironment::isDebugBuild());
}

TEST(AppModelAgents, RowsFollowTheRefreshedFilesAndTheLedger) {
    AppModelHarness h;
    const auto model = h.make();
    // Written after the model was made, so the model learns of these entries only through the
    // refresh below. That refresh also records the connection in the ledger, without any connect
    // call.
    HookInstaller(h.home.path(), (h.support() / "bin/brevora-hook").string()).install(Agent::cursor);
    // Each agent is there by files of its own.
    writeFile(h.home / ".claude.json", "{}");
    writeFile(h.home / ".cursor/cli-config.json", "{}");
    model->agents().refresh();
    EXPECT_EQ(model->agents().present(), (std::set<Agent>{Agent::claude, Agent::cursor}));
    EXPECT_EQ(model->agents().hookFiles().at(Agent::cursor), HookFileState::ours);
    EXPECT_EQ(model->agents().ledger().connected, std::set<Agent>{Agent::cursor});

    const auto rows = model->agents().rows(h.at(9));
    // There is a row for each known agent, in the order of allCases, though only two of the five
    // are present here.
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t index = 0; index < rows.size(); ++index) EXPECT_EQ(rows[index].agent, allCases<Agent>()[index]);
    EXPECT_EQ(AgentRow::connected(rows), std::vector<Agent>{Agent::cursor});
    EXPECT_EQ(rows[0].button, AgentRow::Button::connect);
    EXPECT_EQ(rows[0].statusLine, model->installer().displayPath(Agent::claude));
    EXPECT_FALSE(rows[4].button);
}

TEST(AppModelSettings, APauseAndScheduleChangedTogetherReArmTheTimerOnce) {
    // Counts the waits the model asks its clock for.
    struct CountingScheduler final : Scheduler {
        std::shared_ptr<ManualScheduler> clock;
        int waits = 0;
        Date now() const override { return clock->now(); }
        // Counts the request and hands it on, returning the manual clock's own handle, so the work
        // still runs on the time the test controls.
        std::shared_ptr<ScheduledWork> after(TimeInterval delay, std::function<void()> work) override {
            ++waits;
            return clock->after(delay, std::move(work));
        }
    };
    AppModelHarness h;
    auto counting = std::make_shared<CountingScheduler>();
    // Must be set before the model is made, since both methods go straight through this pointer.
    counting->clock = h.scheduler;
    auto environment = h.environment();
    environment.scheduler = counting;
    const auto model = AppModel::make(environment);
    model->start();

    struct Case {
        const char* name;
        AppModel::SettingsChange change;
        int waits;
    };
    // The cases run on one model in turn. The schedule's end goes to 17 * 60 = 1020 and then to 16
    // * 60 = 960, so the second case is a change again and needs a new wait; fitness has no
    // bearing on the timer.
    for (const auto& c : {
             Case{"pause and schedule",
                  [&](UserSettings& s) {
                      s.pausedUntil = h.at(10);
                      s.schedule.until = 17 * 60;
                  },
                  1},
             Case{"schedule", [](UserSettings& s) { s.schedule.until = 16 * 60; }, 1},
             Case{"fitness", [](UserSettings& s) { s.fitness = Fitness::regularly; }, 0},
         }) {
        SCOPED_TRACE(c.name);
        // Drops the waits asked for by start() and by earlier cases, so that the count belongs to
        // this change alone.
        counting->waits = 0;
        model->updateSettings(c.change);
        EXPECT_EQ(counting->waits, c.waits);
    }
}
