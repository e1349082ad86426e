/*
 * Drives the app model's agent actions against real files in a temporary home. A typical test puts
 * a hook file into some state, calls connect, disconnect, press or refresh, and then compares the
 * file, the error map, the ledger and what was announced, logged or counted. A file changed behind
 * the model's back is noticed when the model next looks, so tests refresh or act after such a
 * change. Later tests cover the script that opens Codex, the marker file of the prompt switch, and
 * erasing the history together with the engine's delayed writes.
 */
#include "AppModelHarness.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingHost.hpp"
#include "BrevoraCore/CodexCommand.hpp"
#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"
#include "BrevoraCore/Localization/Generated/AppStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "Tests/Support/LogLines.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

// A temporary home with Claude Code holding the user's own hooks and Cursor's file not a JSON object; the
// model records analytics so that the events can be read back.
struct AgentActions {
    // The order matters: the hook files exist before the first refresh, and the install location
    // is set before the environment is taken from the harness. Clearing the transcript last leaves
    // a test with only the entries it causes itself.
    explicit AgentActions(InstallLocation location = InstallLocation::applications) {
        put(file(Agent::claude),
                  R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"say"}]}]}})");
        put(file(Agent::cursor), "[]");
        h.installLocation = location;
        auto environment = h.environment();
        environment.recordsAnalytics = true;
        h.model = AppModel::make(environment);
        h.model->agents().refresh();
        h.transcript.clear();
    }

    fs::path file(Agent agent) const { return HookInstaller(h.home.path(), "").configURL(agent); }
    AppModel& model() { return *h.model; }

    std::size_t count(const AnalyticsEvent& event) const { return queuedEvents(*h.model, event); }

    AppModelHarness h;
};

// A press of a row's Connect button is counted under this place too, so tests that press can look
// for the same event.
const auto settingsPlace = AnalyticsEvent::ConnectPlace::settings;

} // namespace

TEST(AppModelAgentActions, AConnectionIsReportedOnlyWhenItIsNew) {
    AgentActions a;
    a.model().agents().connect(Agent::claude, true, settingsPlace);
    EXPECT_EQ(a.model().agents().hookFiles().at(Agent::claude), HookFileState::ours);
    EXPECT_TRUE(a.model().agents().ledger().connected.contains(Agent::claude));
    EXPECT_EQ(a.count(AnalyticsEvent::agentConnected(Agent::claude, settingsPlace)), 1u);
    // Connecting merges into the file: the user's own hook is still there beside ours.
    EXPECT_NE(readFile(a.file(Agent::claude)).find("\"say\""), std::string::npos);

    // Our entries already in a file count as a connection on the next look, and connecting again is no news.
    AgentActions c;
    // Installs with the model's own helper path but without going through the model, so the
    // entries are ours and no event has been queued for them. The refresh then enters the
    // connection in the ledger, and the later connect finds nothing new to report.
    HookInstaller(c.h.home.path(), c.model().installer().helperPath()).install(Agent::claude);
    c.model().agents().refresh();
    EXPECT_TRUE(c.model().agents().ledger().connected.contains(Agent::claude));
    c.model().agents().connect(Agent::claude, true, settingsPlace);
    EXPECT_EQ(c.count(AnalyticsEvent::agentConnected(Agent::claude, settingsPlace)), 0u);
}

TEST(AppModelAgentActions, AFailureStaysUntilTheAgentsNextSuccess) {
    AgentActions a;
    const auto before = readFile(a.file(Agent::cursor));
    const std::string unreadable = Strings::Agents::Failure::unreadable("~/.cursor/hooks.json");

    // Passed false, connect leaves this failure in the error map without a word; the same call
    // with true below also has it spoken. The announcer therefore ends up with one sentence after
    // two failures.
    a.model().agents().connect(Agent::cursor, false, settingsPlace);
    EXPECT_EQ(a.model().agents().errors(), (std::map<Agent, std::string>{{Agent::cursor, unreadable}}));
    EXPECT_TRUE(a.h.announcer->announced.empty());
    EXPECT_EQ(readFile(a.file(Agent::cursor)), before);
    a.model().agents().connect(Agent::cursor, true, settingsPlace);
    EXPECT_EQ(a.h.announcer->announced,
              std::vector<std::string>{Strings::App::Agents::failureSpoken("Cursor", unreadable)});
    // A look at the files keeps it.
    a.model().agents().refresh();
    EXPECT_TRUE(a.model().agents().errors().contains(Agent::cursor));

    // The user mends the file; a disconnect that succeeds clears the error.
    put(a.file(Agent::cursor), "{}");
    std::vector<std::string> told;
    const auto observation = a.model().observe([&](AppModel::Field field) { told.emplace_back(rawValue(field)); });
    // The mended file holds no entries of ours, yet the disconnect counts as a success: it clears
    // the error and queues its event.
    a.model().agents().disconnect(Agent::cursor);
    EXPECT_TRUE(a.model().agents().errors().empty());
    EXPECT_EQ(std::count(told.begin(), told.end(), "agentErrors"), 1);
    EXPECT_EQ(a.count(AnalyticsEvent::agentDisconnected(Agent::cursor)), 1u);

    // A connect that succeeds clears it too, and tells the views even when there was nothing to clear.
    put(a.file(Agent::cursor), "[]");
    a.model().agents().connect(Agent::cursor, false, std::nullopt);
    put(a.file(Agent::cursor), "{}");
    told.clear();
    a.model().agents().connect(Agent::cursor, false, std::nullopt);
    EXPECT_TRUE(a.model().agents().errors().empty());
    EXPECT_EQ(a.model().agents().hookFiles().at(Agent::cursor), HookFileState::ours);
    a.model().agents().connect(Agent::cursor, false, std::nullopt);
    // Both connects after the clearing of the list are counted: the first removes the error, the
    // second finds none and still tells the views, which makes two.
    EXPECT_EQ(std::count(told.begin(), told.end(), "agentErrors"), 2);
}

// Why an agent's file can't be read is said only while it is so: every look reads the file again, so the reason
// follows what stands in the file's place and goes once the user has mended it, without a press of Connect.
TEST(AppModelAgentActions, AFilesReasonFollowsTheFileAndGoesOnceItReads) {
    AgentActions a;
    const fs::path file = a.file(Agent::codex);
    fs::create_directories(file.parent_path());
    // Opening a pipe for plain reading blocks until a writer comes, and none does here. The
    // refresh can only return if the kind of file is found out without such a read.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    a.model().agents().refresh();
    // The press is what puts the error on the row. The refreshes after it only keep, reword or
    // remove it.
    a.model().agents().press(AgentRow::Button::connect, Agent::codex);
    const auto error = [&]() -> std::optional<std::string> {
        const auto& errors = a.model().agents().errors();
        if (const auto found = errors.find(Agent::codex); found != errors.end()) return found->second;
        return std::nullopt;
    };
    EXPECT_EQ(error(), "Couldn't read ~/.codex/hooks.json: it is a pipe, not a file");
    a.model().agents().refresh();
    EXPECT_EQ(error(), "Couldn't read ~/.codex/hooks.json: it is a pipe, not a file") << "the pipe is still there";

    fs::remove(file);
    // With a folder where the pipe was, a refresh alone must change the wording from pipe to
    // folder.
    fs::create_directory(file);
    a.model().agents().refresh();
    EXPECT_EQ(error(), "Couldn't read ~/.codex/hooks.json: it is a folder, not a file");

    fs::remove(file);
    const std::string mended = R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"notify-send done"}]}]}})";
    put(file, mended);
    std::vector<std::string> told;
    const auto observation = a.model().observe([&](AppModel::Field field) { told.emplace_back(rawValue(field)); });
    a.model().agents().refresh();
    EXPECT_EQ(error(), std::nullopt);
    // The views are told once, by the refresh that drops the error.
    EXPECT_EQ(std::count(told.begin(), told.end(), "agentErrors"), 1);
    // Only read: the row offers Connect again.
    EXPECT_EQ(readFile(file), mended);
    EXPECT_EQ(a.model().agents().rows(a.h.at(9))[1].button, AgentRow::Button::connect);

    // A refusal no reading shows, a file the user made read-only, waits for the agent's next success.
    const fs::path claude = a.file(Agent::claude);
    ASSERT_EQ(::chmod(claude.c_str(), 0444), 0);
    a.model().agents().press(AgentRow::Button::connect, Agent::claude);
    const std::string readOnly = Strings::Agents::Failure::readOnly("~/.claude/settings.json");
    EXPECT_EQ(a.model().agents().errors().at(Agent::claude), readOnly);
    ASSERT_EQ(::chmod(claude.c_str(), 0644), 0);
    // The file can be written again by now, but a refresh only reads and can't tell that a write
    // would succeed. The error stays until the press below has written the file.
    a.model().agents().refresh();
    EXPECT_EQ(a.model().agents().errors().at(Agent::claude), readOnly);
    a.model().agents().press(AgentRow::Button::connect, Agent::claude);
    EXPECT_FALSE(a.model().agents().errors().contains(Agent::claude));
}

TEST(AppModelAgentActions, ACopyOnRemovableMediaRefusesAloudAndOnlyBeepsForCodex) {
    AgentActions a(InstallLocation::diskImage);
    const auto claude = readFile(a.file(Agent::claude));
    const std::string refusal = Strings::Window::Agents::moveToApplicationsFirst();

    // This refusal is spoken even though connect is passed false, unlike the unreadable file,
    // which stays silent then. Disconnecting is refused in the same way, so both agents end up in
    // the error map.
    a.model().agents().connect(Agent::claude, false, settingsPlace);
    a.model().agents().disconnect(Agent::codex);
    EXPECT_EQ(a.model().agents().errors(),
              (std::map<Agent, std::string>{{Agent::claude, refusal}, {Agent::codex, refusal}}));
    EXPECT_EQ(a.h.announcer->announced, (std::vector<std::string>{
                                            Strings::App::Agents::failureSpoken("Claude Code", refusal),
                                            Strings::App::Agents::failureSpoken("Codex", refusal),
                                        }));
    EXPECT_EQ(readFile(a.file(Agent::claude)), claude);
    EXPECT_FALSE(a.model().agents().ledger().connected.contains(Agent::claude));

    a.model().openCodex();
    // Opening Codex has no row to show a reason on: it beeps, starts no terminal and writes no
    // script.
    EXPECT_EQ(a.h.transcript, std::vector<std::string>{"beep"});
    EXPECT_FALSE(fs::exists(a.h.support() / CodexCommand::scriptName));
}

TEST(AppModelAgentActions, OpeningCodexWritesAnOwnerOnlyScriptAndStartsATerminal) {
    AgentActions a;
    a.model().openCodex();
    const auto script = a.h.support() / CodexCommand::scriptName;
    EXPECT_EQ(a.h.transcript, std::vector<std::string>{"terminal open-codex.sh"});
    // The mask keeps the nine permission bits and drops special ones such as set-user-ID. What is
    // left must be exactly 0700: the owner can run the script and nobody else can read it.
    EXPECT_EQ(fs::status(script).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(readFile(script), CodexCommand::script());

    AgentActions none;
    // Set after the model was made, and still effective: the harness looks at it when a terminal
    // is asked for.
    none.h.terminalStarts = false;
    LogLines log;
    none.model().openCodex();
    // The terminal is tried first; the beep and the alert follow only once that has failed.
    EXPECT_EQ(none.h.transcript,
              (std::vector<std::string>{"terminal open-codex.sh", "beep",
                                        "alert Brevora couldn't open a terminal. Open a terminal yourself and run "
                                        "codex in it."}));
    EXPECT_EQ(log.captured, (std::vector<LogLines::Line>{
                                {Log::Level::warning, "Open Codex: no terminal opened open-codex.sh"}}));

    // A support folder that cannot be made: logged, beeped, no terminal.
    AgentActions blocked;
    fs::remove_all(blocked.h.support());
    // A plain file takes the folder's path, so neither the folder nor a script inside it can be
    // created.
    put(blocked.h.support(), "");
    LogLines failure;
    blocked.model().openCodex();
    EXPECT_EQ(blocked.h.transcript, std::vector<std::string>{"beep"});
    ASSERT_EQ(failure.captured.size(), 1u);
    EXPECT_TRUE(failure.captured[0].text.starts_with("Open Codex: "));
}

TEST(AppModelAgentActions, ReconnectingAnUnreadableFileFailsWithoutWritingIt) {
    AgentActions a;
    const auto before = readFile(a.file(Agent::cursor));
    // A reconnect pressed on a row fails aloud, as connect does when it is passed true, and leaves
    // the file's bytes alone.
    a.model().agents().press(AgentRow::Button::reconnect, Agent::cursor);
    const std::string unreadable = Strings::Agents::Failure::unreadable("~/.cursor/hooks.json");
    EXPECT_EQ(a.model().agents().errors().at(Agent::cursor), unreadable);
    EXPECT_EQ(a.h.announcer->announced,
              std::vector<std::string>{Strings::App::Agents::failureSpoken("Cursor", unreadable)});
    EXPECT_EQ(readFile(a.file(Agent::cursor)), before);

    a.model().agents().press(AgentRow::Button::connect, Agent::claude);
    EXPECT_EQ(a.count(AnalyticsEvent::agentConnected(Agent::claude, settingsPlace)), 1u);
    a.model().agents().press(AgentRow::Button::disconnect, Agent::claude);
    EXPECT_FALSE(a.model().agents().ledger().connected.contains(Agent::claude));
    EXPECT_EQ(a.model().agents().hookFiles().at(Agent::claude), HookFileState::missing);
}

// Whatever keeps Claude Code's file from being read, the row's error, the onboarding's answer and the log say why.
TEST(AppModelAgentActions, EachUnreadableFileSaysItsOwnReason) {
    // make puts something unreadable at the given path, which must be free. text is the whole
    // message for the user, while logged is only the end of the log line, after the path and
    // "can't be read: ".
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        std::string text;
        std::string logged;
    };
    // "[1]" parses as JSON but is no object, and that is enough for a refusal. The last file is
    // valid JSON too: its wrapper adds 8 bytes to maxFileSize letters, so nothing but its length
    // stands against it.
    const Case cases[] = {
        {"no JSON object", [](const fs::path& file) { put(file, "[1]"); },
         "~/.claude/settings.json isn't valid JSON, so Brevora didn't change it.", "it is no JSON object"},
        {"a folder", [](const fs::path& file) { fs::create_directories(file); },
         "Couldn't read ~/.claude/settings.json: it is a folder, not a file", "it is a folder, not a file"},
        {"a pipe",
         [](const fs::path& file) {
             fs::create_directories(file.parent_path());
             // A failed ASSERT_EQ returns from this lambda alone; the loop would carry on with the
             // case.
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         "Couldn't read ~/.claude/settings.json: it is a pipe, not a file", "it is a pipe, not a file"},
        {"a link to a device",
         [](const fs::path& file) {
             fs::create_directories(file.parent_path());
             // The link is followed, so the reason names the device behind it. Judged by its
             // content alone, /dev/null would pass for an empty file.
             fs::create_symlink("/dev/null", file);
         },
         "Couldn't read ~/.claude/settings.json: it is a device, not a file", "it is a device, not a file"},
        {"longer than is read",
         [](const fs::path& file) { put(file, "{\"a\":\"" + std::string(HookInstaller::maxFileSize, 'x') + "\"}"); },
         "~/.claude/settings.json is too large for Brevora to read, so Brevora didn't change it.",
         "it is longer than the 4 MB Brevora reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AgentActions a;
        const fs::path file = a.file(Agent::claude);
        // The fixture has already put a file here, and mkfifo and create_symlink fail on a path
        // that is taken.
        fs::remove(file);
        c.make(file);
        // Capturing starts after the fixture's own refresh, which has already met Cursor's
        // unreadable file. That reason isn't repeated while it stays the same, so the two
        // refreshes below log one line, about Claude Code.
        LogLines log;
        a.model().agents().refresh();
        a.model().agents().refresh();
        EXPECT_EQ(log.lines(), std::vector<std::string>{"~/.claude/settings.json can't be read: " + c.logged})
            << "said once";
        a.model().agents().press(AgentRow::Button::connect, Agent::claude);
        EXPECT_EQ(a.model().agents().errors().at(Agent::claude), c.text);
        a.model().agents().press(AgentRow::Button::reconnect, Agent::claude);
        EXPECT_EQ(a.model().agents().errors().at(Agent::claude), c.text);
        // The onboarding gets the reason as the return value of its call, not from the error map.
        EXPECT_EQ(a.model().onboardingHost().connectForOnboarding(Agent::claude), c.text);
    }
}

TEST(AppModelAgentActions, ThePromptSwitchLivesInItsMarkerFile) {
    AgentActions a;
    // The marker's presence means that prompts are off; turning them on leaves no need for it.
    const auto marker = FileLayout(a.h.support()).promptsOff();
    std::vector<std::string> told;
    const auto observation = a.model().observe([&](AppModel::Field field) { told.emplace_back(rawValue(field)); });
    a.model().setUsePrompts(false);
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_FALSE(a.model().usePrompts());
    // Taken away behind the model's back, so that a second write would show by bringing the file
    // back. The model goes by the state it remembers, not by the file.
    fs::remove(marker);
    // Already off: nothing is written again.
    a.model().setUsePrompts(false);
    EXPECT_FALSE(fs::exists(marker));
    // Two calls, one report: the second changed nothing.
    EXPECT_EQ(told, std::vector<std::string>{"settings"});
    // Not a settings change: nothing saved to the defaults.
    EXPECT_TRUE(a.h.transcript.empty());

    // Turning prompts on succeeds although the marker is already gone.
    a.model().setUsePrompts(true);
    EXPECT_TRUE(a.model().usePrompts());

    // A marker folder that cannot be made: the error shows and the switch snaps back.
    AgentActions blocked;
    fs::create_directories(blocked.h.support());
    // A plain file stands where the marker's folder should be, so the marker can't be created.
    put(FileLayout(blocked.h.support()).timing(), "");
    LogLines log;
    blocked.model().setUsePrompts(false);
    EXPECT_TRUE(blocked.model().usePrompts());
    // The value has stayed true throughout, so it gives a view no change to react to. The count
    // goes up to say that the switch must be put back.
    EXPECT_EQ(blocked.model().switchResets(), 1);
    ASSERT_TRUE(blocked.model().promptsSwitchError());
    ASSERT_EQ(log.captured.size(), 1u);
    EXPECT_EQ(log.captured[0].text, "Prompts switch: " + *blocked.model().promptsSwitchError());

    // From removable media it snaps back with the reason.
    AgentActions removable(InstallLocation::diskImage);
    removable.model().setUsePrompts(false);
    EXPECT_TRUE(removable.model().usePrompts());
    EXPECT_EQ(removable.model().switchResets(), 1);
    EXPECT_EQ(removable.model().promptsSwitchError(), Strings::Window::Agents::moveToApplicationsFirst());
    EXPECT_FALSE(fs::exists(FileLayout(removable.h.support()).promptsOff()));
}

TEST(AppModelAgentActions, ErasingKeepsConnectionsAndCodexButForgetsPromptTimes) {
    AgentLedger ledger;
    ledger.connected = {Agent::claude, Agent::codex};
    ledger.heardFrom = {Agent::codex};
    ledger.lastPromptAt = {{Agent::claude, Date::fromUnix(1'700'000'000)},
                           {Agent::codex, Date::fromUnix(1'700'000'100)}};
    for (const auto location : {InstallLocation::applications, InstallLocation::diskImage}) {
        AppModelHarness h;
        // Saved before the model is made, so that the model starts with these connections and
        // prompt times.
        AgentLedger::Store(*h.defaults).save(ledger);
        h.installLocation = location;
        const auto model = h.make();
        const FileLayout layout(h.support());
        put(layout.state(), "{}");
        put(layout.prompts(), "[]");
        // The epoch goes up by one with an erase that takes place and stays put when the erase is
        // refused.
        const auto epoch = model->engineEpoch();
        model->eraseHistory();
        // A copy on a disk image refuses the erase as a whole: ledger, files and epoch stay as
        // they were, and nothing is spoken.
        if (location == InstallLocation::diskImage) {
            EXPECT_EQ(model->agents().ledger(), ledger);
            EXPECT_TRUE(fs::exists(layout.state()));
            EXPECT_EQ(model->engineEpoch(), epoch);
            EXPECT_TRUE(h.announcer->announced.empty()) << "nothing was erased";
            continue;
        }
        EXPECT_FALSE(fs::exists(layout.state()));
        EXPECT_FALSE(fs::exists(layout.prompts()));
        EXPECT_EQ(model->agents().ledger().connected, ledger.connected);
        // The ledger still knows that Codex was heard from, so the user needn't verify it again.
        EXPECT_TRUE(model->agents().ledger().codexVerified());
        EXPECT_TRUE(model->agents().ledger().lastPromptAt.empty());
        // The shortened ledger must also be in the defaults, or the prompt times would be back at
        // the next start.
        EXPECT_EQ(AgentLedger::Store(*h.defaults).load(), model->agents().ledger());
        EXPECT_EQ(model->engineEpoch(), epoch + 1);
        // The pane looks the same after its confirmation has gone: the screen reader says it is done.
        EXPECT_EQ(h.announcer->announced, std::vector<std::string>{Strings::App::History::erasedSpoken()});
    }
}

TEST(AppModelAgentActions, ErasedEngineFilesStayGoneUntilTheNextSave) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    const auto model = h.make();
    // A first start stores a new salt, so both writers hold a change that has not been written yet.
    model->start();
    // One waiting write for the state file and one for the prompts file. Without this check the
    // zero after the erase would prove nothing.
    ASSERT_EQ(h.writerClock->waiting(), 2u);
    const FileLayout layout(h.support());

    // The erase drops both pending writes, and waits for one under way: nothing is left to bring a file back.
    model->eraseHistory();
    EXPECT_EQ(h.writerClock->waiting(), 0u);
    // Moves the clock on and runs what is queued on the main thread, so that a write which had
    // survived the erase would show up as a file.
    h.writerClock->advance(60);
    h.main->runPending();
    EXPECT_FALSE(fs::exists(layout.state()));
    EXPECT_FALSE(fs::exists(layout.prompts()));

    // The engine's next save request writes them again, answering the writers' snapshots on the main thread.
    model->driver()->onSave();
    EXPECT_EQ(h.writerClock->waiting(), 2u);
    h.writerClock->advance(60);
    // The main thread has to keep running its queue while it waits, because the writers get their
    // snapshots from it. A plain blocking wait would hold up the very writes it is waiting for.
    EXPECT_TRUE(h.main->runUntil([&] { return fs::exists(layout.state()) && fs::exists(layout.prompts()); },
                                 std::chrono::seconds(10)));
}
