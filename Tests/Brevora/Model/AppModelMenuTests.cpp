/*
 * Checks the menu from both ends: the MenuModel that the app model builds for a given moment, and
 * what perform() does with an action chosen from it. MenuFixture prepares agent files, a model, an
 * optional engine and a RecordingShell, then empties the transcript so that a test sees its own
 * effects only. Actions leave their traces in different places: windows in the shell's lines,
 * saves and quitting in the harness's transcript, pauses in the settings and the analytics queue.
 * Timers run on the harness's scheduler, so time passes only through moveTo().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AppModelHarness.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"
#include "BrevoraCore/Localization/Generated/AppStrings.hpp"
#include "BrevoraCore/Menu/EngineDriverMenu.hpp"
#include "BrevoraCore/Menu/MenuPauseEvent.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

using Action = MenuModel::Action;
using Kind = MenuModel::Action::Kind;

// Writes a line for each window the model asks for.
class RecordingShell final : public AppShell {
public:
    // No pane means the window opens wherever it was, which is recorded as "current" to tell it
    // from a named pane.
    void showWindow(std::optional<WindowPane> pane) override {
        lines.push_back("window " + (pane ? std::string(rawValue(*pane)) : std::string("current")));
    }
    void showOnboardingWindow() override { lines.push_back("onboarding"); }
    void checkForUpdates() override { lines.push_back("updates"); }
    bool updateAvailable() const override { return update; }
    std::vector<std::string> lines;
    bool update = false;
};

// A model in a temporary home holding Claude Code with the user's own hooks and Cursor's file not a JSON
// object, with a shell that records its windows and analytics that can be read back.
struct MenuFixture {
    // The order matters: the agent files are there before refresh() looks for them, and the
    // transcript is cleared last so that nothing from the setup shows up in a test. Without an
    // engine state no driver is made, and the menu has to do without one.
    explicit MenuFixture(std::optional<EngineState> engine = std::nullopt) {
        put(file(Agent::claude), R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"say"}]}]}})");
        put(file(Agent::cursor), "[]");
        auto environment = h.environment();
        environment.recordsAnalytics = true;
        h.model = AppModel::make(environment);
        if (engine) h.model->makeDriver(driverCatalogue(), *engine, PromptRing());
        h.model->shell = shell;
        h.model->agents().refresh();
        h.transcript.clear();
    }

    // Asks an installer for the path, so the tests write to the file that belongs to the agent
    // without repeating its name.
    fs::path file(Agent agent) const { return HookInstaller(h.home.path(), "").configURL(agent); }
    AppModel& model() { return *h.model; }

    AppModelHarness h;
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
};

} // namespace

TEST(AppModelMenu, WithoutAnEngineTheMenuShowsTheSettingsAndTheAgents) {
    struct Case {
        Pace::Count count;
        std::optional<int> target;
    };
    // With no engine to ask, the target comes from the pace setting alone: no limit gives none,
    // automatic gives 3, and a fixed count gives itself, here 5.
    for (const auto& c : std::vector<Case>{{Pace::Count::noLimit(), std::nullopt},
                                           {Pace::Count::automatic(), 3},
                                           {Pace::Count::fixed(5), 5}}) {
        MenuFixture f;
        // Only the count is replaced; the minutes between breaks are carried over from the current
        // pace.
        f.model().updateSettings([&](UserSettings& user) { user.pace = Pace(c.count, user.pace.minutesBetween()); });
        const Date now = f.h.scheduler->now();
        const auto rows = f.model().agents().rows(now);
        const MenuModel expected(MenuModel::Input{
            .now = now,
            .calendar = f.model().calendar(),
            .clock = clockStyle("en_GB"),
            .settings = f.model().settings(),
            .status = EngineStatus(0, 0, c.target, 0),
            .connectedAgents = AgentRow::connected(rows),
            .brokenAgents = AgentRow::broken(rows),
        });
        EXPECT_EQ(f.model().menuModel(now), expected) << c.count.storedValue();
    }

    // Every agent has a row, in order, known or not; one the ledger calls connected is not shown as connected
    // before the model has found it on this computer.
    AppModelHarness h;
    AgentLedger connected;
    connected.connected = {Agent::cursor};
    // Saved before the model is made, so that the model starts out with a ledger that already
    // names Cursor.
    AgentLedger::Store(*h.defaults).save(connected);
    const auto model = h.make();
    ASSERT_TRUE(model->agents().hookFiles().empty());
    const auto rows = model->agents().rows(h.scheduler->now());
    // Asserted, not expected: the loop below indexes both lists and would run past the end of a
    // shorter one.
    ASSERT_EQ(rows.size(), allCases<Agent>().size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].agent, allCases<Agent>()[i]);
    EXPECT_TRUE(AgentRow::connected(rows).empty());
    EXPECT_TRUE(AgentRow::broken(rows).empty());
}

TEST(AppModelMenu, WithAnEngineTheDriverAnswers) {
    MenuFixture f(EngineState::fresh());
    f.model().agents().connect(Agent::claude, false, std::nullopt);
    f.shell->update = true;
    const Date now = f.h.scheduler->now();
    const auto rows = f.model().agents().rows(now);
    EXPECT_EQ(f.model().menuModel(now), menu(*f.model().driver(), now, clockStyle("en_GB"),
                                             AgentRow::connected(rows), AgentRow::broken(rows), true));
    // Makes sure the comparison above had a connected agent in it and did not merely match two
    // menus with empty lists.
    EXPECT_EQ(AgentRow::connected(rows), std::vector<Agent>{Agent::claude});
}

TEST(AppModelMenu, PausesEndAnHourOnOrAtTheStartOfTheNextDay) {
    struct Case {
        Kind kind;
        Date at;
        Date until;
    };
    // Used only to turn hours and days into dates while the table is built; the fixture in the
    // loop has its own harness and clock.
    const AppModelHarness clock;
    const auto at = [&](int hour, int minute, int day) { return clock.at(hour, minute, 0, day); };
    // The day turns at 04:00, so 23:30 on the 6th and 02:00 on the 7th lie in the same day and
    // both pauses end at 04:00 on the 7th. An hour is counted from the moment itself: 14:10 gives
    // 15:10.
    for (const auto& c : std::vector<Case>{
             {Kind::pauseForToday, at(23, 30, 6), at(4, 0, 7)},
             {Kind::pauseForToday, at(2, 0, 7), at(4, 0, 7)},
             {Kind::pauseForOneHour, at(14, 10, 6), at(15, 10, 6)},
         }) {
        MenuFixture f;
        // A precondition: if the first run were already over, the count below would not show that
        // pauses are reported during it.
        ASSERT_NE(f.model().settings().onboarding, OnboardingStep::finished);
        f.h.moveTo(c.at);
        f.model().perform(Action::of(c.kind));
        EXPECT_EQ(f.model().settings().pausedUntil, c.until);
        // Counted even during the first run, after the change itself.
        const auto queue = f.model().analytics()->queue();
        ASSERT_FALSE(queue.empty());
        EXPECT_EQ(queue.back().event, pausedEvent(Action::of(c.kind))->nameWord());
        EXPECT_EQ(queuedEvents(f.model(), *pausedEvent(Action::of(c.kind))), 1u);
        // The clock is looked at again when the pause ends.
        std::vector<Date> looked;
        const auto observation = f.model().observe([&](AppModel::Field field) {
            if (field == AppModel::Field::clockEpoch) looked.push_back(f.h.scheduler->now());
        });
        f.h.moveTo(c.until);
        // Searches for the exact end instead of comparing the whole list, since the clock may also
        // be looked at for other reasons on the way there.
        EXPECT_NE(std::find(looked.begin(), looked.end(), c.until), looked.end());
    }
}

TEST(AppModelMenu, ResumeEndsABackOffEvenWithoutAPause) {
    auto engine = EngineState::fresh();
    engine.today.day = LogicalDay(2026, 5, 6);
    // The back-off is placed in the engine state itself, on the same day as the state's own, so
    // the driver starts out in it and no pause is stored in the settings.
    engine.today.backoffUntil = AppModelHarness().at(9, 30);
    MenuFixture f(engine);
    const auto driver = f.model().driver();
    ASSERT_TRUE(driver->backoffEnd());
    // Started, the model looks at the clock again when the back-off ends.
    f.model().start();
    f.h.transcript.clear();
    std::vector<Date> looked;
    const auto observation = f.model().observe([&](AppModel::Field field) {
        if (field == AppModel::Field::clockEpoch) looked.push_back(f.h.scheduler->now());
    });

    f.model().perform(Action::of(Kind::resume));
    EXPECT_EQ(driver->backoffEnd(), std::nullopt);
    // There was no pause to clear, so the resume only changes the engine.
    EXPECT_TRUE(f.h.transcript.empty()) << "no setting saved";
    // The timer is set again from the resume: not for the back-off's end, but within the hour.
    f.h.moveTo(f.h.at(10));
    // The whole list is compared on purpose: had the old timer survived, a look at 09:30 would
    // stand before the one at 10:00.
    EXPECT_EQ(looked, std::vector<Date>{f.h.at(10)});

    f.model().perform(Action::of(Kind::pauseForOneHour));
    f.model().perform(Action::of(Kind::resume));
    EXPECT_EQ(f.model().settings().pausedUntil, std::nullopt);
}

TEST(AppModelMenu, WindowActionsNeedTheShellAndTheRestDoNot) {
    MenuFixture f;
    const std::vector<Action> windowActions{Action::openPane(WindowPane::schedule), Action::of(Kind::settings),
                                            Action::of(Kind::finishSetup), Action::of(Kind::showUpdate)};
    for (const auto& action : windowActions) f.model().perform(action);
    EXPECT_EQ(f.shell->lines, (std::vector<std::string>{"window schedule", "window current", "onboarding", "updates"}));

    // Quitting goes to the application, which may refuse; it never needs the shell.
    f.model().perform(Action::of(Kind::quit));
    EXPECT_EQ(f.h.transcript, std::vector<std::string>{"terminate"});

    // The recorder was reachable only through this pointer, so nothing can be read from it any
    // more. The loop below just has to return, and the actions after it have to work.
    f.shell.reset();
    f.h.transcript.clear();
    for (const auto& action : windowActions) f.model().perform(action);
    f.model().perform(Action::of(Kind::pauseForOneHour));
    EXPECT_TRUE(f.model().settings().pausedUntil);
    f.model().perform(Action::of(Kind::resume));
    EXPECT_FALSE(f.model().settings().pausedUntil);
    f.model().perform(Action::of(Kind::quit));
    // Only the last line is compared, because the pause and the resume before it change settings
    // and leave lines of their own.
    EXPECT_EQ(f.h.transcript.back(), "terminate");
}

TEST(AppModelMenu, AReconnectThatFailsOpensTheAgentsPane) {
    MenuFixture f;
    const auto before = readFile(f.file(Agent::cursor));
    const std::string unreadable = Strings::Agents::Failure::unreadable("~/.cursor/hooks.json");

    f.model().perform(Action::reconnect(Agent::cursor));
    EXPECT_EQ(readFile(f.file(Agent::cursor)), before) << "never overwritten";
    // The reason is stored for the pane, spoken once and followed by opening the pane, so the user
    // ends up where it can be read.
    EXPECT_EQ(f.model().agents().errors().at(Agent::cursor), unreadable);
    EXPECT_EQ(f.h.announcer->announced,
              std::vector<std::string>{Strings::App::Agents::failureSpoken("Cursor", unreadable)});
    EXPECT_EQ(f.shell->lines, std::vector<std::string>{"window agents"});

    f.shell->lines.clear();
    f.model().perform(Action::reconnect(Agent::claude));
    EXPECT_EQ(f.model().agents().hookFiles().at(Agent::claude), HookFileState::ours);
    EXPECT_TRUE(f.shell->lines.empty());

    // The pane's own reconnect button shows the failure where it is.
    f.model().agents().press(AgentRow::Button::reconnect, Agent::cursor);
    // Cursor's file is still an array, so this press fails as the first attempt did. Opening the
    // window belongs to the menu's action, not to the reconnect itself.
    EXPECT_TRUE(f.shell->lines.empty());
}
