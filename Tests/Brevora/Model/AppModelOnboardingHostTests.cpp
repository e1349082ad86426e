/*
 * Checks the host through which the onboarding reads and changes the app model: settings, clock,
 * agents, Codex's trust and the first run. The host keeps no separate copy, so the tests change
 * one side and read the other. What a model should know at its start, such as a ledger or
 * settings, is saved to the harness's defaults before make(). Agent files are written by AgentHome
 * and count once the model has looked at them. Tests of the first run also need makeDriver(), as
 * without a driver the host's calls do nothing.
 */
#include "AppModelHarness.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

constexpr const char* firstPrompt = "Set up the new service skeleton with health checks and a first endpoint";

// A home with Claude Code holding the user's own hooks, Cursor's file not a JSON object, and Codex absent.
struct AgentHome {
    // Holds a reference only, so the harness must outlive it. That makes short-lived uses such as
    // AgentHome(h).fill() fine.
    explicit AgentHome(AppModelHarness& h) : h(h) {}

    fs::path file(Agent agent) const { return HookInstaller(h.home.path(), "").configURL(agent); }

    void fill() {
        put(file(Agent::claude),
                  R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"say done"}]}]}})");
        // Valid JSON, but an array where an object is needed, so the model must treat the file as
        // unreadable and leave it alone.
        put(file(Agent::cursor), "[1, 2]");
    }

    AppModelHarness& h;
};

// Takes the path from the model's installer in its display form, because the message shows that
// and not the full path of the temporary home.
std::string unreadableText(const AppModel& model, Agent agent) {
    return Strings::Agents::Failure::unreadable(model.installer().displayPath(agent));
}

} // namespace

TEST(AppModelOnboardingHost, AnswersWithTheModelsOwnState) {
    AppModelHarness h;
    AgentHome home(h);
    home.fill();
    // Replaces the file that fill() wrote: the user's hook is gone and hooks are switched off as a
    // whole, which is the block the host has to report.
    put(home.file(Agent::claude), R"({"disableAllHooks": true})");
    AgentLedger ledger;
    ledger.heardFrom = {Agent::cursor};
    AgentLedger::Store(*h.defaults).save(ledger);
    const auto model = h.make();
    model->agents().refresh();
    auto& host = model->onboardingHost();

    EXPECT_EQ(&host, &model->onboardingHost());
    EXPECT_EQ(host.settings(), model->settings());
    EXPECT_EQ(host.calendar(), model->calendar());
    EXPECT_EQ(host.clockStyle(), ClockStyle::twentyFourHour);
    EXPECT_EQ(host.claudeHooksBlock(), ClaudeHooksBlock::offInUserSettings);
    EXPECT_TRUE(host.hasBeenHeardFrom(Agent::cursor));
    EXPECT_FALSE(host.hasBeenHeardFrom(Agent::claude));
    EXPECT_EQ(host.hookChangePreview(Agent::claude),
              HookChangePreview::of(model->installer(), Agent::claude));
    // The preview only reads.
    EXPECT_EQ(model->agents().hookFiles().at(Agent::claude), HookFileState::missing);

    // Drops the lines from setup, so the comparison below proves that one change through the host
    // makes exactly one save.
    h.transcript.clear();
    host.updateSettings([](UserSettings& settings) { settings.sound = !settings.sound; });
    EXPECT_EQ(host.settings().sound, model->settings().sound);
    EXPECT_EQ(h.transcript, std::vector<std::string>{"save settings"});

    host.setOnboardingListening(true);
    EXPECT_TRUE(model->onboardingListening());

    // A new locale's clock shows on the next read.
    model->start();
    // The calendar is swapped before the event is sent, so that a model rereading it on the event
    // finds en_US and its twelve-hour clock.
    h.currentCalendar = Calendar("America/New_York", "en_US");
    h.clockEvents->change(ClockEvents::Change::timeZone);
    EXPECT_EQ(host.clockStyle(), ClockStyle::twelveHour);
}

TEST(AppModelOnboardingHost, LooksForAgentsAgainBeforeAnswering) {
    AppModelHarness h;
    const auto model = h.make();
    auto& host = model->onboardingHost();
    EXPECT_TRUE(host.agentsOnThisMac().empty());

    // Installed while the window was open.
    AgentHome home(h);
    home.fill();
    // No refresh() is called here: asking the host is what makes the model look. Codex is left out
    // because nothing of it was written.
    EXPECT_EQ(host.agentsOnThisMac(), (std::vector<Agent>{Agent::claude, Agent::cursor}));
    // The look is not private to the host; the model's own set of agents has changed with it.
    EXPECT_EQ(model->agents().present(), (std::set<Agent>{Agent::claude, Agent::cursor}));
}

TEST(AppModelOnboardingHost, ConnectedAgentsNeedOurEntriesInTheirFile) {
    AppModelHarness h;
    AgentHome(h).fill();
    // The ledger remembers four connections; only Claude Code's file gets our entries.
    AgentLedger ledger;
    ledger.connected = {Agent::claude, Agent::codex, Agent::cursor, Agent::grok};
    AgentLedger::Store(*h.defaults).save(ledger);
    const auto model = h.make();
    auto& host = model->onboardingHost();
    // Before any look there are no file states: nobody counts.
    EXPECT_TRUE(host.onboardingConnectedAgents().empty());

    // No value means success. The look that goes with it also gives the other agents a file state,
    // so from here on they are left out for what their files hold.
    EXPECT_EQ(host.connectForOnboarding(Agent::claude), std::nullopt);
    // Codex and Grok missing, Cursor unreadable.
    EXPECT_EQ(host.onboardingConnectedAgents(), std::vector<Agent>{Agent::claude});
    // The user's own hook is kept beside ours.
    EXPECT_NE(readFile(AgentHome(h).file(Agent::claude)).find("say done"), std::string::npos);

    // The file loses our entries again.
    put(AgentHome(h).file(Agent::claude), "{}");
    // The file was changed behind the model's back, so it has to look again before the answer can
    // change.
    model->agents().refresh();
    // The ledger still remembers the connection. An agent counts only when both agree: the ledger
    // names it and its file holds our entries.
    EXPECT_TRUE(model->agents().ledger().connected.contains(Agent::claude));
    EXPECT_TRUE(host.onboardingConnectedAgents().empty());
}

TEST(AppModelOnboardingHost, AFailedConnectNamesTheFileOrTheError) {
    struct Case {
        const char* name;
        InstallLocation location;
        Agent agent;
        bool unreadableText;
    };
    // Ours → none; an unreadable file → the unreadable text, even when the model kept another error; an error
    // → that error.
    const Case cases[] = {
        {"unreadable file", InstallLocation::applications, Agent::cursor, true},
        {"unreadable file, removable media", InstallLocation::diskImage, Agent::cursor, true},
        {"missing file, removable media", InstallLocation::diskImage, Agent::codex, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppModelHarness h;
        AgentHome(h).fill();
        const auto before = readFile(AgentHome(h).file(Agent::cursor));
        // Set before the model is made, as the place the app runs from is part of the environment
        // it gets.
        h.installLocation = c.location;
        const auto model = h.make();
        model->agents().refresh();
        auto& host = model->onboardingHost();

        const auto failure = host.connectForOnboarding(c.agent);
        ASSERT_TRUE(failure);
        // For Cursor on a disk image the two sources differ: the model stores the advice to move
        // the app, while the host returns the text about the unreadable file, which wins.
        const std::string expected = c.unreadableText ? unreadableText(*model, c.agent)
                                                      : Strings::Window::Agents::moveToApplicationsFirst();
        EXPECT_EQ(*failure, expected);
        ASSERT_TRUE(model->agents().errors().contains(c.agent));
        if (c.location == InstallLocation::diskImage) {
            EXPECT_EQ(model->agents().errors().at(c.agent),
                      Strings::Window::Agents::moveToApplicationsFirst());
            // Refused aloud whatever the flow asked.
            EXPECT_EQ(h.announcer->announced.size(), 1u);
        } else {
            // The flow speaks for itself.
            EXPECT_TRUE(h.announcer->announced.empty());
        }
        // Cursor's file is compared in the Codex case too, so a failed connect is also shown to
        // leave other agents' files alone.
        EXPECT_EQ(readFile(AgentHome(h).file(Agent::cursor)), before);
        EXPECT_TRUE(host.onboardingConnectedAgents().empty());
    }
}

// The onboarding's list looks at the agents whenever it is shown, so a file mended after a failed connect loses
// its reason there and in the Agents pane alike.
TEST(AppModelOnboardingHost, TheListShownAgainDropsTheReasonOfAMendedFile) {
    AppModelHarness h;
    const fs::path file = AgentHome(h).file(Agent::codex);
    fs::create_directories(file.parent_path());
    // Opening a pipe for reading normally waits for a writer, so a plain blocking read would hang
    // the test here. The call also fails if the folder is missing, hence the directories made just
    // before.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const auto model = h.make();
    OnboardingModel onboarding(model->onboardingHost(), false, std::nullopt, true,
                               OnboardingModel::Seams{.scheduler = h.scheduler});
    // The flow's clock and its timers must both come from the harness; with the real time in one
    // of them, advancing the scheduler would no longer move the flow along.
    onboarding.now = [&h] { return h.scheduler->now(); };
    // Shows the list as the window would: the scan starts and the scheduler runs for its full
    // length, after which the rows can be read.
    const auto shown = [&] {
        onboarding.startScan();
        h.scheduler->advance(OnboardingMotion::scan);
    };
    shown();
    ASSERT_EQ(onboarding.connect().present(), std::vector<Agent>{Agent::codex});
    onboarding.pressPrimary();
    h.scheduler->advance(1);
    const std::string pipe = "Couldn't read ~/.codex/hooks.json: it is a pipe, not a file";
    EXPECT_EQ(onboarding.connect().status(Agent::codex), ConnectRow::Status::failed(pipe));
    EXPECT_EQ(model->agents().errors().at(Agent::codex), pipe);

    // The pipe has to go first: writing to the same path would write into the pipe instead of
    // making a regular file.
    fs::remove(file);
    put(file, R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"notify-send done"}]}]}})");
    shown();
    // Found, not connected: the mended file holds the user's own hook and none of ours, and the
    // earlier failure is no longer shown.
    EXPECT_EQ(onboarding.connect().status(Agent::codex), ConnectRow::Status::found(true));
    EXPECT_TRUE(model->agents().errors().empty());
}

TEST(AppModelOnboardingHost, CodexIsTrustedOnlyWhileItWaitsForAPrompt) {
    struct Case {
        const char* name;
        std::optional<std::string> verifiedPlacement;
        bool heard;
        bool trusted;
        bool verified;
    };
    // The current placement is "entries" in each case. A matching verified placement alone means
    // trusted, as a prompt is still awaited; once Codex has also been heard from it is verified
    // and no longer reported as trusted.
    const Case cases[] = {
        {"waits for trust", std::nullopt, false, false, false},
        {"waits for a prompt", "entries", false, true, false},
        {"verified", "entries", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppModelHarness h;
        AgentLedger ledger;
        ledger.connected = {Agent::codex};
        ledger.codexPlacement = "entries";
        ledger.codexVerifiedPlacement = c.verifiedPlacement;
        if (c.heard) {
            ledger.heardFrom = {Agent::codex};
            ledger.heardAt = {{Agent::codex, h.at(8)}};
        }
        AgentLedger::Store(*h.defaults).save(ledger);
        const auto model = h.make();
        EXPECT_EQ(model->onboardingHost().codexTrusted(), c.trusted);
        EXPECT_EQ(model->onboardingHost().codexVerified(), c.verified);
    }
}

TEST(AppModelOnboardingHost, TryingAndPostponingNeedTheEngine) {
    AppModelHarness h;
    const auto bare = h.make();
    bare->onboardingHost().tryOneWithoutAPrompt();
    bare->onboardingHost().deferFirstRun();
    EXPECT_FALSE(h.overlay->session());
    // Neither call may even try the overlay, which a missing session alone would not show.
    EXPECT_TRUE(h.overlay->calls.empty());

    // A second harness, so the overlay checked below starts without any history from the model
    // that had no driver.
    AppModelHarness e;
    SettingsStore(e.defaults).save(driverSettings().user);
    const auto model = e.make();
    model->makeDriver(driverCatalogue(), EngineState::fresh(), PromptRing());
    model->onboardingHost().tryOneWithoutAPrompt();
    EXPECT_TRUE(e.overlay->session());
}

TEST(AppModelOnboardingHost, AFirstRunOnScreenIsNeverWithdrawn) {
    AppModelHarness h;
    SettingsStore(h.defaults).save(driverSettings().user);
    const auto model = h.make();
    model->makeDriver(driverCatalogue(), EngineState::fresh(), PromptRing());
    model->start();
    // Turned on before the prompt arrives, so the flow is already listening when the first run
    // comes up.
    model->onboardingHost().setOnboardingListening(true);
    h.moveTo(h.at(9, 5));
    model->handle(HookEvent(Agent::claude, "a", HookEvent::Kind::promptSubmitted,
                            PromptFeaturizer::features(firstPrompt, driverSalt())));
    h.moveTo(h.at(9, 5) + EngineDriver::firstRunDelay);
    // Asserted because the next line reads the second signal, which must name the session now on
    // screen.
    ASSERT_EQ(h.tryOne.size(), 2u);
    EXPECT_EQ(h.tryOne[1], TryOneSignal::presented(h.overlay->session()));

    // The screen locks while it shows.
    h.systemEvents->away(SystemEvents::Away::locked);
    // What the lock sets off is queued for the main thread, so it has to be run before the overlay
    // is looked at.
    h.main->runPending();
    EXPECT_FALSE(h.overlay->session());
    // The session is gone but no third signal was sent: the flow is not told that a first run it
    // already saw was withdrawn.
    EXPECT_EQ(h.tryOne.size(), 2u);
}
