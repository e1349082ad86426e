/*
 * Runs the installer against real files and checks what it leaves on disk. A typical test makes a
 * temporary home, puts a config file in place, installs or uninstalls, then reads the file, its
 * backup and its folder back. Two promises run through them all: the user's own content survives
 * each change, and a file that cannot be understood is refused rather than replaced. The installer
 * keeps no state about earlier installs, so the file state, the agent's presence and the Codex
 * placement are worked out from the disk, afresh at each call unless a OneLook is alive.
 */
#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "BrevoraCore/AgentFileFailureText.hpp"
#include "BrevoraCore/HookChangePreview.hpp"
#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/FullDisk.hpp"
#include "Tests/Support/InjectedReadFailure.hpp"
#include "Tests/Support/StoreTestSupport.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Only the text of this path matters, as it is compared inside the written commands; no program is
// expected there. Other tests use paths such as /x/brevora-hook, which count as ours as well.
const std::string helper = "/home/u/.local/share/Brevora/bin/brevora-hook";

// stat follows symbolic links, so for a linked file this is the target's mode. The mask drops the
// file type and keeps the permission bits. If stat fails, the expectation reports it and the
// result is 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A file put in place by a rename has another inode even when its bytes are the same, so an equal
// number shows that no replacement took place. A write into the existing file would not show up
// here.
ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

// Throws on invalid JSON, which fails the calling test. A leading byte order mark is accepted by
// the library, so the CRLF case can use this too.
json parse(const fs::path& path) { return json::parse(readFile(path)); }

// The mode is set after writing, so that the umask has no part in it and a file can end up
// read-only or without any permission. A failed ASSERT leaves only this helper, not the test that
// called it.
void place(const fs::path& file, const std::string& contents, mode_t mode = 0600) {
    fs::create_directories(file.parent_path());
    writeFile(file, contents);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
}

// The user's part of a file: every entry of ours taken out, emptied events and "hooks" removed.
json withoutOurs(json object) {
    // Works on its own copy. A value without "hooks", including one that is no object, comes back
    // as it is.
    if (!object.contains("hooks")) return object;
    json hooks = json::object();
    for (const auto& [event, value] : object["hooks"].items()) {
        // Anything empty after the removal is dropped, including an event the user had left empty.
        // A comparison with a file that has such events must therefore pass both sides through
        // this function.
        json kept = HookInstaller::removingOurs(value);
        if (!kept.empty()) hooks[event] = kept;
    }
    if (hooks.empty()) object.erase("hooks");
    else object["hooks"] = hooks;
    return object;
}

} // namespace

TEST(HookInstaller, ConnectingAndDisconnectingKeepsTheUsersContent) {
    // These three agents share their config file with the user, so the installer has to merge into
    // it. Copilot and Grok get a file of Brevora's own and are covered further down.
    const std::pair<Agent, const char*> files[] = {
        {Agent::claude, "claude-settings.json"}, {Agent::codex, "codex-hooks.json"}, {Agent::cursor, "cursor-hooks.json"}};
    for (const auto& [agent, fixture] : files) {
        SCOPED_TRACE(fixture);
        TemporaryDirectory home;
        const HookInstaller installer(home.path(), helper);
        const fs::path file = installer.configURL(agent);
        const std::string original = readFile(fixturePath(std::string("Hooks/") + fixture));
        place(file, original);
        const fs::path backup = file.string() + ".brevora-backup";

        // Asked before the install, while the file holds only the user's content and there is
        // something worth keeping.
        EXPECT_TRUE(installer.keepsBackup(agent));
        installer.install(agent);
        EXPECT_EQ(installer.fileState(agent), HookFileState::ours);
        // Compared as JSON rather than text, because the installer writes the whole file again in
        // its own layout. The backup is what keeps the original bytes.
        EXPECT_EQ(withoutOurs(parse(file)), json::parse(original));
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(readFile(backup), original);
        EXPECT_EQ(modeOf(backup), 0600u);
        // Our entry comes after the user's own under a shared event.
        const json shared = parse(file)["hooks"][agent == Agent::cursor ? "stop" : "Stop"];
        // Has to stop the test on failure: indexing a const JSON list beyond its end is undefined
        // behaviour.
        ASSERT_EQ(shared.size(), 2u);
        EXPECT_FALSE(HookInstaller::containsMarker(shared[0]));
        EXPECT_TRUE(HookInstaller::containsMarker(shared[1]));

        const ino_t written = inodeOf(file);
        // With nothing to change the file must not be replaced, or an agent watching it would see
        // a change at every start. The inode taken just before shows that.
        installer.install(agent);
        EXPECT_EQ(inodeOf(file), written) << "a second install rewrote the file";

        installer.uninstall(agent);
        EXPECT_EQ(parse(file), json::parse(original));
        EXPECT_EQ(installer.fileState(agent), HookFileState::missing);

        // The file now differs from what was backed up. A complete backup from the first install
        // stays, so it keeps holding the content from before Brevora's first change.
        writeFile(file, R"({"changed": true})");
        installer.install(agent);
        EXPECT_EQ(readFile(backup), original) << "the backup was overwritten";
    }
}

TEST(HookInstaller, FirstInstallIntoNothingWritesOnlyOurEntries) {
    TemporaryDirectory home;
    // The apostrophe tests the shell quoting. The path is wrapped in single quotes, and each one
    // inside closes the quotes, adds an escaped quote and opens them again: it's becomes it'\''s.
    // JSON then doubles the backslash in the file.
    const HookInstaller installer(home.path(), "/opt/it's here/brevora-hook");
    installer.install(Agent::cursor);
    // Compared as text to fix the layout: two spaces per level, a space on both sides of the
    // colon, sorted keys and no line end after the last brace. Cursor takes a flat list of
    // commands per event and needs the top-level version.
    EXPECT_EQ(readFile(home / ".cursor/hooks.json"), R"({
  "hooks" : {
    "beforeSubmitPrompt" : [
      {
        "command" : "'/opt/it'\\''s here/brevora-hook' cursor",
        "timeout" : 5
      }
    ],
    "sessionEnd" : [
      {
        "command" : "'/opt/it'\\''s here/brevora-hook' cursor",
        "timeout" : 5
      }
    ],
    "stop" : [
      {
        "command" : "'/opt/it'\\''s here/brevora-hook' cursor",
        "timeout" : 5
      }
    ]
  },
  "version" : 1
})");
    installer.install(Agent::claude);
    const json claude = parse(home / ".claude/settings.json");
    // The home already holds Cursor's file, but Claude's was not there, so "hooks" is its only
    // top-level key.
    EXPECT_EQ(claude.size(), 1u);
    EXPECT_EQ(claude["hooks"].size(), 8u);
    EXPECT_EQ(claude["hooks"]["Notification"][0]["matcher"],
              "agent_needs_input|elicitation_dialog|elicitation_url_dialog|permission_prompt");
    // Claude Code wraps commands in groups, each with its own "hooks" list. The text is a raw
    // string, so the two backslashes reach the JSON parser, which makes one of them.
    EXPECT_EQ(claude["hooks"]["Stop"],
              json::parse(R"([{"hooks":[{"type":"command","command":"'/opt/it'\\''s here/brevora-hook' claude",
                                         "async":true,"timeout":5}]}])"));
    // There was no user content before either install, hence nothing to back up.
    EXPECT_FALSE(fs::exists(home / ".claude/settings.json.brevora-backup"));
    EXPECT_FALSE(fs::exists(home / ".cursor/hooks.json.brevora-backup"));

    // Only ours: the file and its folder go, a stray .DS_Store with them.
    writeFile(home / ".claude/.DS_Store", "");
    installer.uninstall(Agent::claude);
    EXPECT_FALSE(fs::exists(home / ".claude"));
}

TEST(HookInstaller, EntriesPerAgent) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    // All agents share one home here, which also shows that one agent's install does not disturb
    // another's files.
    for (const Agent agent : allCases<Agent>()) installer.install(agent);
    const json codex = parse(home / ".codex/hooks.json")["hooks"];
    // Codex's SessionEnd entry has a timeout of 3 and no "async", unlike its Stop entry with 5.
    // Interrupt has the shorter timeout as well.
    EXPECT_EQ(codex["SessionEnd"][0]["hooks"][0],
              json::parse(R"({"type":"command","command":"'/home/u/.local/share/Brevora/bin/brevora-hook' codex",
                              "timeout":3,"statusMessage":"Brevora"})"));
    EXPECT_EQ(codex["Interrupt"][0]["hooks"][0]["timeout"], 3);
    EXPECT_EQ(codex["Stop"][0]["hooks"][0]["timeout"], 5);
    const json copilot = parse(home / ".copilot/hooks/brevora.json");
    EXPECT_EQ(copilot["version"], 1);
    // Copilot's command names the event after the agent, since the parser is given the event name
    // separately for this agent. Its keys differ too: "bash" for the command and "timeoutSec" for
    // the limit.
    EXPECT_EQ(copilot["hooks"]["agentStop"],
              json::parse(R"([{"type":"command","bash":"'/home/u/.local/share/Brevora/bin/brevora-hook' copilot agentStop",
                               "timeoutSec":5}])"));
    const json grok = parse(home / ".grok/hooks/brevora.json");
    EXPECT_EQ(grok["hooks"].size(), 6u);
    EXPECT_EQ(grok["hooks"]["StopCancelled"],
              json::parse(R"([{"hooks":[{"type":"command","command":"'/home/u/.local/share/Brevora/bin/brevora-hook' grok",
                                         "timeout":5}]}])"));
    for (const Agent agent : allCases<Agent>()) EXPECT_EQ(installer.fileState(agent), HookFileState::ours);

    // Our own files go whatever the user added to them, with the folders made for them.
    json added = copilot;
    // The user's addition is lost on purpose: brevora.json belongs to Brevora, so uninstalling
    // deletes it whole instead of picking entries out as in the shared files.
    added["hooks"]["agentStop"].push_back({{"type", "command"}, {"bash", "echo mine"}});
    writeFile(home / ".copilot/hooks/brevora.json", added.dump());
    installer.uninstall(Agent::copilot);
    EXPECT_FALSE(fs::exists(home / ".copilot"));
    // A file of the user's one level up. The emptied hooks folder goes, but the removal must stop
    // at .grok, which is not empty.
    writeFile(home / ".grok/settings.toml", "x");
    installer.uninstall(Agent::grok);
    EXPECT_FALSE(fs::exists(home / ".grok/hooks"));
    EXPECT_TRUE(fs::exists(home / ".grok/settings.toml"));
}

// Connecting each agent, from the user's own file where there is one: the events that carry an entry of ours.
TEST(HookInstaller, ConnectingWritesEachAgentsEvents) {
    struct Case {
        Agent agent;
        const char* fixture;
        std::set<std::string> events;
    };
    const Case cases[] = {
        {Agent::claude, "claude-settings.json",
         {"UserPromptSubmit", "Stop", "StopFailure", "Interrupt", "PermissionRequest", "Elicitation", "Notification",
          "SessionEnd"}},
        {Agent::codex, "codex-hooks.json",
         {"UserPromptSubmit", "Stop", "Interrupt", "PermissionRequest", "SessionEnd"}},
        {Agent::cursor, "cursor-hooks.json", {"beforeSubmitPrompt", "stop", "sessionEnd"}},
        {Agent::copilot, nullptr, {"userPromptSubmitted", "agentStop", "errorOccurred", "notification", "sessionEnd"}},
        {Agent::grok, nullptr,
         {"UserPromptSubmit", "Stop", "StopFailure", "StopCancelled", "Notification", "SessionEnd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.agent));
        TemporaryDirectory home;
        const HookInstaller installer(home.path(), helper);
        const fs::path file = installer.configURL(c.agent);
        // A null fixture means that the agent starts without a file, as Copilot and Grok do here.
        if (c.fixture) place(file, readFile(fixturePath(std::string("Hooks/") + c.fixture)));
        installer.install(c.agent);
        // Collected from the written file and compared as a set, so a missing event and an
        // unexpected one both fail, while events that hold only the user's entries are left out.
        std::set<std::string> ours;
        const json hooks = parse(file)["hooks"];
        for (const auto& [event, value] : hooks.items())
            if (HookInstaller::containsMarker(value)) ours.insert(event);
        EXPECT_EQ(ours, c.events);
    }

    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    // Only Claude's file has user content in this second part. The other agents start empty, which
    // is why the checks below can take index 0 as ours.
    place(installer.configURL(Agent::claude), readFile(fixturePath("Hooks/claude-settings.json")));
    for (const Agent agent : allCases<Agent>()) installer.install(agent);

    // Claude Code's "Interrupt" is a group like the others, without a matcher, in sorted key order.
    const std::string claudeText = readFile(installer.configURL(Agent::claude));
    const json interrupt{{"type", "command"}, {"command", "'" + helper + "' claude"}, {"async", true}, {"timeout", 5}};
    // The explicit json::array calls matter: nlohmann turns a braced list of string-led pairs into
    // an object, so a list with one group would otherwise be ambiguous.
    EXPECT_EQ(parse(installer.configURL(Agent::claude))["hooks"]["Interrupt"],
              json::array({{{"hooks", json::array({interrupt})}}}));
    // The pattern includes the colon and bracket so that it finds the key itself and not the same
    // word in some other text.
    EXPECT_LT(claudeText.find("\"Elicitation\" : ["), claudeText.find("\"Interrupt\" : ["));
    EXPECT_LT(claudeText.find("\"Interrupt\" : ["), claudeText.find("\"Notification\" : ["));

    // Codex runs SessionEnd hooks synchronously and warns about an async one; the others stay async.
    const json codex = parse(installer.configURL(Agent::codex))["hooks"];
    for (const auto& [event, groups] : codex.items())
        EXPECT_EQ(groups[0]["hooks"][0].contains("async"), event != "SessionEnd") << event;

    const json copilot = parse(installer.configURL(Agent::copilot))["hooks"];
    EXPECT_EQ(copilot["errorOccurred"],
              json::array({{{"type", "command"}, {"bash", "'" + helper + "' copilot errorOccurred"}, {"timeoutSec", 5}}}));
    // Copilot's waiting prompts are reported through "notification". The parser gives no event for
    // permissionRequest, so an entry there would only run the helper for nothing.
    EXPECT_FALSE(copilot.contains("permissionRequest"));
}

// Files as the previous event lists left them. The file state asks only for an entry of ours under every event
// installed now, so Claude Code's (no "Interrupt") and Copilot's (no "errorOccurred") need a refresh, while
// Codex's, whose events are unchanged, still reads as ours.
TEST(HookInstaller, RefreshingAnEarlierInstallWritesTodaysEntriesAndKeepsTheUsersContent) {
    struct Case {
        Agent agent;
        const char* fixture;
        HookFileState before;
    };
    const Case cases[] = {
        {Agent::claude, "claude-settings.json", HookFileState::missing},
        {Agent::codex, "codex-hooks.json", HookFileState::ours},
        {Agent::copilot, "copilot-hooks.json", HookFileState::missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string earlier = readFile(fixturePath(std::string("Hooks/Earlier/") + c.fixture));
        TemporaryDirectory home;
        const HookInstaller installer(home.path(), helper);
        const fs::path file = installer.configURL(c.agent);
        place(file, earlier);
        // Missing here means that at least one of today's events lacks an entry of ours, not that
        // the file has none at all.
        EXPECT_EQ(installer.fileState(c.agent), c.before);

        installer.install(c.agent);
        EXPECT_EQ(installer.fileState(c.agent), HookFileState::ours);
        // Both sides are stripped, so events emptied by the removal disappear from each and only
        // the user's content is compared.
        EXPECT_EQ(withoutOurs(parse(file)), withoutOurs(json::parse(earlier)));
        // The same file as connecting today to the user's part of it.
        TemporaryDirectory fresh;
        const HookInstaller today(fresh.path(), helper);
        // A second home gets the user's part alone and a first install. Equality with the
        // refreshed file shows that no stale key or entry survived; lists compare in order, so
        // positions count as well.
        place(today.configURL(c.agent), withoutOurs(json::parse(earlier)).dump());
        today.install(c.agent);
        EXPECT_EQ(parse(file), parse(today.configURL(c.agent)));
    }

    // Only Codex's SessionEnd entry changes, so only its part of the placement does.
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    place(installer.configURL(Agent::codex), readFile(fixturePath("Hooks/Earlier/codex-hooks.json")));
    // Safe to dereference because the fixture is valid JSON; the result has no value only for a
    // file that cannot be read as a JSON object.
    const std::string before = *installer.codexPlacement();
    installer.install(Agent::codex);
    const std::string after = *installer.codexPlacement();
    // Splits at each bar: "A:0:0:x|B:1:0:y" gives two parts. The loop pushes what stands before a
    // bar and moves start past it, and the last part, which has no bar after it, is pushed
    // afterwards. Empty text gives one empty part.
    const auto parts = [](const std::string& placement) {
        std::vector<std::string> split;
        std::size_t start = 0;
        for (std::size_t bar; (bar = placement.find('|', start)) != std::string::npos; start = bar + 1)
            split.push_back(placement.substr(start, bar - start));
        split.push_back(placement.substr(start));
        return split;
    };
    const auto partsBefore = parts(before), partsAfter = parts(after);
    // One part for each of Codex's five events. Stopping here on a wrong count keeps the loop
    // below from indexing past the shorter list.
    ASSERT_EQ(partsBefore.size(), 5u);
    ASSERT_EQ(partsAfter.size(), 5u);
    // Each part must be unchanged exactly when it is not SessionEnd's. As a part holds the
    // positions and a hash of the entry, this also shows that the other hooks neither moved nor
    // changed.
    for (std::size_t i = 0; i < partsBefore.size(); ++i)
        EXPECT_EQ(partsBefore[i] == partsAfter[i], !partsBefore[i].starts_with("SessionEnd:")) << partsBefore[i];
}

// An entry of ours under an event no longer installed goes at the next refresh; the user's entries there stay.
TEST(HookInstaller, RefreshingRemovesOursUnderEventsNoLongerInstalled) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    const fs::path file = installer.configURL(Agent::claude);
    // Three shapes that must survive: a group with a user's hook, an object where a list belongs
    // even though its text mentions our helper, and an event that was empty from the start.
    const json user = json::parse(R"({"PreToolUse":[{"hooks":[{"command":"mine"}]}],"Odd":{"a":"/x/brevora-hook"},
                                      "Empty":[]})");
    json hooks = user;
    // Puts ours beside the user's hook in one group, so the hook has to go while its group stays.
    // PostToolUse below holds ours alone, so the whole event has to go.
    hooks["PreToolUse"][0]["hooks"].push_back({{"command", "/x/brevora-hook claude"}});
    hooks["PostToolUse"] = json::parse(R"([{"hooks":[{"command":"/x/brevora-hook claude"}]}])");
    place(file, json{{"hooks", hooks}}.dump());
    installer.install(Agent::claude);
    const json written = parse(file)["hooks"];
    // Compares with the events as they were before ours were added. A missing event reads as null,
    // which equals none of these values, so a lost one fails too.
    for (const auto& [event, value] : user.items()) EXPECT_EQ(written.value(event, json()), value) << event;
    EXPECT_FALSE(written.contains("PostToolUse"));
}

TEST(HookInstaller, RefreshingKeepsPositionsAndCollapsesDuplicates) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    const fs::path file = installer.configURL(Agent::claude);
    place(file, readFile(fixturePath("Hooks/claude-settings-installed.json")));
    installer.install(Agent::claude);
    const json hooks = parse(file)["hooks"];
    // The entry the installer would write today for an event without a matcher. Its first hook is
    // the bare command that belongs inside a group.
    const json ours = installer.entry(Agent::claude, {"Stop", std::nullopt});

    // In a shared group only our hook is replaced; the user's hook and the group's matcher stay.
    EXPECT_EQ(hooks["Notification"],
              json::array({{{"matcher", "permission_prompt"},
                            {"hooks", json::array({{{"type", "command"}, {"command", "notify-send hi"}},
                                                   ours["hooks"][0]})}}}));
    // A group holding only ours is replaced whole (its stale keys go); a later duplicate is dropped.
    EXPECT_EQ(hooks["Stop"], json::array({ours, {{"hooks", json::array({{{"command", "say stopped"},
                                                                          {"type", "command"}}})}}}));
    EXPECT_EQ(parse(file)["theme"], "dark");
    // Only ours before the change: no backup.
    EXPECT_FALSE(installer.keepsBackup(Agent::cursor));

    // Flat lists: the first of ours is replaced in place, the others dropped.
    const json flat = json::parse(R"([{"command":"/a/brevora-hook cursor"},{"command":"mine"},
                                       {"command":"/b/brevora-hook cursor"}])");
    const json entry = installer.entry(Agent::cursor, {"stop", std::nullopt});
    EXPECT_EQ(HookInstaller::refreshing(flat, entry, false), json::array({entry, {{"command", "mine"}}}));
    EXPECT_EQ(HookInstaller::refreshing(json::array({{{"command", "mine"}}}), entry, false),
              json::array({{{"command", "mine"}}, entry}));
}

TEST(HookInstaller, WritesThroughASymbolicLinkAndKeepsPermissions) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    const fs::path target = home / "dotfiles/claude.json";
    // The odd mode 0640 makes it visible that both the new file and the backup take their
    // permissions from the target and not from a default.
    place(target, R"({"model":"opus"})", 0640);
    fs::create_directories(home / ".claude");
    // The link is relative, so it is resolved from .claude and not from the working directory.
    // Installing has to follow it, since a rename onto the link itself would replace the link with
    // a plain file.
    fs::create_symlink("../dotfiles/claude.json", home / ".claude/settings.json");
    // What a killed edit left beside the target and beside the link goes first; a look-alike stays.
    const std::string id = ".0F8FAD5B-D9CB-469F-A165-70867728950E.tmp";
    // The two leftovers lie in different folders because the settings are written beside the
    // link's target and the backup beside the link. The full identifier marks a temporary file as
    // Brevora's; the plain .tmp name in the third line lacks it and must be left alone.
    place(home / "dotfiles" / (".claude.json" + id), "a copy");
    place(home / ".claude" / (".settings.json.brevora-backup" + id), "a copy");
    place(home / "dotfiles/.claude.json.tmp", "the user's");

    installer.install(Agent::claude);
    EXPECT_TRUE(fs::is_symlink(home / ".claude/settings.json"));
    EXPECT_EQ(parse(target)["model"], "opus");
    EXPECT_EQ(installer.fileState(Agent::claude), HookFileState::ours);
    EXPECT_EQ(modeOf(target), 0640u);
    const fs::path backup = home / ".claude/settings.json.brevora-backup";
    // The backup is a regular file with the target's bytes. Were it a link to the target, it would
    // change along with the settings.
    EXPECT_FALSE(fs::is_symlink(backup));
    EXPECT_EQ(readFile(backup), R"({"model":"opus"})");
    EXPECT_EQ(modeOf(backup), 0640u);
    // No temporary file is left beside the target or the link.
    EXPECT_EQ(entryNames(home / "dotfiles"), (std::set<std::string>{"claude.json", ".claude.json.tmp"}));
    EXPECT_EQ(entryNames(home / ".claude"), (std::set<std::string>{"settings.json", "settings.json.brevora-backup"}));
}

TEST(HookInstaller, UnreadableFilesAreReportedAndNeverOverwritten) {
    // Both broken JSON and valid JSON that is no object are refused, and with the same message,
    // since hooks can be added only to an object.
    for (const std::string contents : {"[]", "not json", "3", "{\"a\":", "\"text\""}) {
        TemporaryDirectory home;
        const HookInstaller installer(home.path(), helper);
        const fs::path file = installer.configURL(Agent::codex);
        place(file, contents);
        try {
            installer.install(Agent::codex);
            // Records the failure without throwing, so the catch below cannot hide it. An
            // exception of another type would leave the test and fail it as well.
            ADD_FAILURE() << "installed over " << contents;
        } catch (const HookInstaller::Failure& failure) {
            EXPECT_EQ(failure.path(), "~/.codex/hooks.json");
            EXPECT_EQ(userText(failure), "~/.codex/hooks.json isn't valid JSON, so Brevora didn't change it.");
        }
        EXPECT_THROW(installer.uninstall(Agent::codex), HookInstaller::Failure);
        EXPECT_EQ(readFile(file), contents);
        EXPECT_FALSE(fs::exists(file.string() + ".brevora-backup"));
        EXPECT_EQ(installer.fileState(Agent::codex), HookFileState::unreadable);
        // No value means that the file could not be read. An empty string would mean a readable
        // file without entries of ours, which is a different answer.
        EXPECT_EQ(installer.codexPlacement(), std::nullopt);
        // Content that cannot be parsed was not written by Brevora, so it still counts as a sign
        // of the agent.
        EXPECT_TRUE(installer.isAgentPresent(Agent::codex));
    }
    {
        // A folder in the file's place is no file of settings we can read: the agent is there, and the install
        // says which file it couldn't read.
        TemporaryDirectory home;
        const HookInstaller installer(home.path(), helper);
        // Makes a folder at the config file's own path, not just the folders above it.
        fs::create_directories(installer.configURL(Agent::claude));
        EXPECT_EQ(installer.fileState(Agent::claude), HookFileState::unreadable);
        EXPECT_TRUE(installer.isAgentPresent(Agent::claude));
        try {
            installer.install(Agent::claude);
            ADD_FAILURE() << "installed over a folder";
        } catch (const HookInstaller::Failure& failure) {
            EXPECT_EQ(failure.kind(), HookInstaller::Failure::Kind::notAFile);
            EXPECT_EQ(userText(failure), "Couldn't read ~/.claude/settings.json: it is a folder, not a file");
        }
        EXPECT_TRUE(fs::is_directory(installer.configURL(Agent::claude)));
    }
    // Nothing but white space reads as an empty object.
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    // There is no content to lose in such a file, so the install goes ahead and makes no backup.
    place(installer.configURL(Agent::claude), " \n\t\r\n");
    EXPECT_EQ(installer.fileState(Agent::claude), HookFileState::missing);
    installer.install(Agent::claude);
    EXPECT_EQ(installer.fileState(Agent::claude), HookFileState::ours);
    EXPECT_FALSE(fs::exists(installer.configURL(Agent::claude).string() + ".brevora-backup"));

    // Root reads files whatever their mode, so these checks would fail for it.
    if (::geteuid() != 0) {
        place(installer.configURL(Agent::cursor), "{}", 0);
        // A refused permission is an error of the file system, not a Failure about the content.
        // The state then reads as missing rather than unreadable, and the agent still counts as
        // present.
        EXPECT_THROW(installer.install(Agent::cursor), FileError);
        EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::missing);
        EXPECT_TRUE(installer.isAgentPresent(Agent::cursor));
    }
}

TEST(HookInstaller, FileErrorsAreTheCoresOwnAndLeaveTheFileAsItIs) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    // A file the system cannot read now (no descriptor left) is neither read as empty nor written over.
    place(installer.configURL(Agent::cursor), R"({"user":true})");
    {
        // The failure is in force for this block only, so the reading back after it works. Taking
        // a failed open for a missing file would be the dangerous mistake: the install would then
        // write a fresh file over the user's.
        InjectedReadFailure injected({.openError = EMFILE});
        EXPECT_THROW(installer.install(Agent::cursor), Error);
        EXPECT_THROW(installer.uninstall(Agent::cursor), Error);
    }
    EXPECT_EQ(readFile(installer.configURL(Agent::cursor)), R"({"user":true})");

    // A folder that cannot be made (".claude" is a file), a file that cannot be removed (a folder with
    // entries where Copilot's file goes).
    writeFile(home / ".claude", "not a folder");
    EXPECT_THROW(installer.install(Agent::claude), Error);
    // The folder has an entry inside, so removing it as if it were a file fails, and the failure
    // has to surface as the core's own Error.
    fs::create_directories(installer.configURL(Agent::copilot) / "inside");
    EXPECT_THROW(installer.uninstall(Agent::copilot), Error);
}

TEST(HookInstaller, AnEmptiedFolderGoesButNothingInsideIt) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    installer.install(Agent::grok);
    // Named like a leftover, but a folder of the user's.
    place(home / ".grok/.DS_Store/notes", "mine");
    installer.uninstall(Agent::grok);
    EXPECT_FALSE(fs::exists(installer.configURL(Agent::grok)));
    EXPECT_EQ(readFile(home / ".grok/.DS_Store/notes"), "mine");

    // A leftover file goes with the emptied folder.
    installer.install(Agent::copilot);
    // The counterpart: a plain .DS_Store file does not keep the folder alive.
    place(home / ".copilot/.DS_Store", "");
    installer.uninstall(Agent::copilot);
    EXPECT_FALSE(fs::exists(home / ".copilot"));
}

TEST(HookInstaller, UninstallWithoutOursStillAddsCursorsVersion) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    const fs::path file = installer.configURL(Agent::cursor);
    // The file has the user's hook and no version. Uninstalling finds nothing of ours to take out
    // but still writes the version, and as that changes user content a backup of the exact old
    // bytes is made first.
    place(file, R"({"hooks":{"stop":[{"command":"mine"}]}})");
    installer.uninstall(Agent::cursor);
    EXPECT_EQ(parse(file), json::parse(R"({"version":1,"hooks":{"stop":[{"command":"mine"}]}})"));
    EXPECT_EQ(readFile(file.string() + ".brevora-backup"), R"({"hooks":{"stop":[{"command":"mine"}]}})");
}

TEST(HookInstaller, FileStateNeedsOurEntryForEveryEvent) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    const fs::path file = installer.configURL(Agent::claude);
    // No file, an empty object and an object without "hooks" all read as missing, not as
    // unreadable: each of them can be installed into.
    EXPECT_EQ(installer.fileState(Agent::claude), HookFileState::missing);
    place(file, "{}");
    EXPECT_EQ(installer.fileState(Agent::claude), HookFileState::missing);
    place(installer.configURL(Agent::cursor), R"({"version":1})");
    EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::missing);

    installer.install(Agent::claude);
    json object = parse(file);
    // Our command inside a group of the user's still counts.
    object["hooks"]["Stop"] = json::parse(
        R"([{"hooks":[{"command":"mine"},{"command":"/elsewhere/brevora-hook claude"}],"matcher":"x"}])");
    writeFile(file, object.dump());
    EXPECT_EQ(installer.fileState(Agent::claude), HookFileState::ours);
    // One event without an entry of ours is enough to turn the state from ours to missing, which
    // is how an install from an older event list is noticed.
    object["hooks"].erase("Elicitation");
    writeFile(file, object.dump());
    EXPECT_EQ(installer.fileState(Agent::claude), HookFileState::missing);
}

TEST(HookInstaller, PresenceIgnoresWhatWeWroteOurselves) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    for (const Agent agent : allCases<Agent>()) EXPECT_FALSE(installer.isAgentPresent(agent));

    // The folder now exists, but only because of the install. Neither our file nor a stray
    // .DS_Store shows that Copilot is there; the session-state folder below does.
    installer.install(Agent::copilot);
    writeFile(home / ".copilot/.DS_Store", "");
    EXPECT_FALSE(installer.isAgentPresent(Agent::copilot));
    fs::create_directory(home / ".copilot/session-state");
    EXPECT_TRUE(installer.isAgentPresent(Agent::copilot));

    // Content other than ours in the settings does show that the agent is there, and it also makes
    // the install leave the backup needed further down.
    place(installer.configURL(Agent::claude), R"({"theme":"dark"})");
    installer.install(Agent::claude); // takes a backup
    EXPECT_TRUE(installer.isAgentPresent(Agent::claude));
    installer.uninstall(Agent::claude);
    // Removes the user's settings left by the uninstall, so that the next install makes a file
    // with our entries only. The folder then holds that file and the old backup, both written by
    // Brevora, and neither counts.
    fs::remove(installer.configURL(Agent::claude));
    installer.install(Agent::claude);
    EXPECT_TRUE(fs::exists(home / ".claude/settings.json.brevora-backup"));
    EXPECT_FALSE(installer.isAgentPresent(Agent::claude));
    // This file lies in the home itself, beside the .claude folder, and is enough on its own.
    writeFile(home / ".claude.json", "{}");
    EXPECT_TRUE(installer.isAgentPresent(Agent::claude));
}

TEST(HookInstaller, CodexPlacementFingerprintsOurEntries) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    // No file gives an empty fingerprint, not a missing value.
    EXPECT_EQ(installer.codexPlacement(), "");
    // Positions count from 0 and include what is not ours. Under Stop, the text "odd" takes index
    // 1, so our group is 2 and our hook, behind the user's, is 1: "Stop:2:1". "Other" is left out
    // because its value is no list. Events come in sorted order, so SessionEnd stands first.
    place(installer.configURL(Agent::codex), R"({"hooks":{
        "Stop":[{"hooks":[{"command":"say"}]},"odd",{"hooks":[{"command":"mine"},{"command":"/x/brevora-hook codex"}]}],
        "SessionEnd":[{"hooks":[{"command":"/x/brevora-hook codex"}]}],
        "Other":{"hooks":[{"command":"/x/brevora-hook codex"}]}}})");
    // FNV-1a 64 of {"command":"\/x\/brevora-hook codex"}.
    EXPECT_EQ(installer.codexPlacement(), "SessionEnd:0:0:293f1de4df9c27e8|Stop:2:1:293f1de4df9c27e8");
    // A "hooks" value of the wrong type holds no entries of ours, but the file itself is still a
    // readable object.
    place(installer.configURL(Agent::codex), R"({"hooks":[]})");
    EXPECT_EQ(installer.codexPlacement(), "");
}

TEST(HookInstaller, DisplayPathsStartAtHome) {
    // The slash at the end of the home must not lead to a doubled one. None of these paths has to
    // exist.
    const HookInstaller installer("/home/u/", helper);
    EXPECT_EQ(installer.displayPath(Agent::claude), "~/.claude/settings.json");
    // The path is tidied before it is compared: "./x/.." cancels out, and what remains lies below
    // the home.
    EXPECT_EQ(installer.displayPath(fs::path("/home/u/./x/../.grok/hooks/brevora.json")), "~/.grok/hooks/brevora.json");
    // Begins with the same letters as /home/u but is another folder, so whole path components have
    // to be compared, not text.
    EXPECT_EQ(installer.displayPath(fs::path("/home/user2/a.json")), "/home/user2/a.json");
}

TEST(HookInstaller, OneLookReadsEachFileOnceAndAgreesWithItself) {
    TemporaryDirectory home;
    const HookInstaller installer(home.path(), helper);
    const auto file = installer.configURL(Agent::cursor);
    place(file, "[]");
    {
        // Answers are kept for as long as this object lives. It needs a name, since an unnamed
        // temporary would end the look at once.
        const HookInstaller::OneLook look(installer);
        EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::unreadable);
        // A change made during the look is not seen by it: every answer comes from the one reading.
        place(file, "{}");
        EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::unreadable);
        EXPECT_THROW(installer.read(file), HookInstaller::Failure);
        {
            // Looks can be nested, as when one function with its own look calls another. The inner
            // one shares the first reading, and its end leaves the outer one in force.
            const HookInstaller::OneLook inner(installer);
            EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::unreadable);
        }
        EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::unreadable) << "the inner look ends nothing";
    }
    // After the look every call reads afresh again.
    EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::missing);
}

// Files no careful editor would break or be broken by. Each row puts Cursor's file in place (and may stand in
// for the disk or the agent), installs, and says what the install throws (a part of its text, or nothing) and
// what must hold afterwards.
TEST(HookInstaller, HostileFiles) {
    // Under an event of ours, where every question walks.
    const std::string deep =
        R"({"hooks":{"beforeSubmitPrompt":)" + std::string(60'000, '[') + std::string(60'000, ']') + "}}";
    // Valid content with a hook of the user's and the version already set, so the install changes
    // it by our entries alone.
    const std::string users = R"({"hooks":{"stop":[{"command":"mine"}]},"version":1})";
    const std::string unreadable = "~/.cursor/hooks.json isn't valid JSON, so Brevora didn't change it.";
    const auto backupOf = [](const fs::path& file) { return fs::path(file.string() + ".brevora-backup"); };
    // Builds the check for a refused file: same bytes, no backup, and an uninstall that refuses as
    // well. The returned function takes its text by value, because it runs long after this call
    // has ended.
    const auto unchanged = [&](std::string bytes) {
        return [bytes, backupOf](const fs::path& file, const HookInstaller& installer) {
            EXPECT_EQ(readFile(file), bytes);
            EXPECT_FALSE(fs::exists(backupOf(file)));
            EXPECT_THROW(installer.uninstall(Agent::cursor), HookInstaller::Failure);
            EXPECT_EQ(readFile(file), bytes);
        };
    };
    // The agent's own edit of its file, numbered.
    const auto agentsWrite = [](int number) {
        // Holds the user's hook and none of ours, so a look at the file tells whose write came
        // last. The number makes each write differ from the one before.
        return R"({"hooks":{"stop":[{"command":"mine"}]},"version":1,"written":)" + std::to_string(number) + "}";
    };
    // Declared before the table because rows switch it on in their set-up, and the loop switches
    // it off once the install is over.
    std::optional<FullDisk> fullDisk;
    // The order of use is make, then the state before installing, then the install with its
    // expected error text, then the final check.
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, HookInstaller& installer)> make;
        HookFileState state;
        std::optional<std::string> thrown;
        std::function<void(const fs::path& file, const HookInstaller& installer)> then;
    };
    // Valid JSON, one byte longer than is read.
    const std::string huge = R"({"padding":")" + std::string(HookInstaller::maxFileSize - 13, ' ') + R"("})";
    const Case cases[] = {
        {"60,000 levels deep", [&](const fs::path& file, HookInstaller&) { place(file, deep); },
         HookFileState::unreadable, unreadable, unchanged(deep)},
        {"longer than is read", [&](const fs::path& file, HookInstaller&) { place(file, huge); },
         HookFileState::unreadable, "~/.cursor/hooks.json is too large for Brevora to read, so Brevora didn't change it.",
         unchanged(huge)},
        {"a pipe with no writer",
         [](const fs::path& file, HookInstaller&) {
             fs::create_directories(file.parent_path());
             // Opening a pipe for reading normally waits for a writer, so an installer that opened
             // it without care would hang here instead of failing.
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         HookFileState::unreadable, "Couldn't read ~/.cursor/hooks.json: it is a pipe, not a file",
         [](const fs::path& file, const HookInstaller& installer) {
             EXPECT_THROW(installer.uninstall(Agent::cursor), HookInstaller::Failure);
             EXPECT_TRUE(fs::is_fifo(file));
         }},
        {"a folder",
         [](const fs::path& file, HookInstaller&) { fs::create_directories(file / "inside"); },
         HookFileState::unreadable, "Couldn't read ~/.cursor/hooks.json: it is a folder, not a file",
         [](const fs::path& file, const HookInstaller&) { EXPECT_TRUE(fs::exists(file / "inside")); }},
        {"a link to a device",
         [](const fs::path& file, HookInstaller&) {
             fs::create_directories(file.parent_path());
             // Reading /dev/null gives no bytes, which would pass for an empty settings file. The
             // kind of file therefore has to be checked, not just the content.
             fs::create_symlink("/dev/null", file);
         },
         HookFileState::unreadable, "Couldn't read ~/.cursor/hooks.json: it is a device, not a file",
         [](const fs::path& file, const HookInstaller&) { EXPECT_EQ(fs::read_symlink(file), "/dev/null"); }},
        {"a socket",
         [](const fs::path& file, HookInstaller&) {
             fs::create_directories(file.parent_path());
             const int socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
             ASSERT_GE(socket, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The socket address has a small fixed size, so a long temporary path would not fit.
             // Strictly less leaves room for the final zero byte, which the cleared structure
             // already supplies.
             ASSERT_LT(file.native().size(), sizeof(address.sun_path));
             file.native().copy(address.sun_path, sizeof(address.sun_path) - 1);
             // Binding is what creates the file, and closing the socket does not remove it, so a
             // socket without an owner stays behind for the installer to find.
             ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
             ::close(socket);
         },
         HookFileState::unreadable, "Couldn't read ~/.cursor/hooks.json: it is a socket, not a file",
         [](const fs::path& file, const HookInstaller&) { EXPECT_TRUE(fs::is_socket(file)); }},
        {"a full disk when the backup is written",
         [&](const fs::path& file, HookInstaller&) {
             // The file is written before the disk fills up, or the set-up itself would fail.
             place(file, users);
             fullDisk.emplace();
         },
         HookFileState::missing, "No space left on device",
         [&](const fs::path& file, const HookInstaller& installer) {
             fullDisk.reset();
             EXPECT_EQ(readFile(file), users);
             // Exactly one entry, the settings file. The second install then shows that the failed
             // attempt left nothing that gets in the way of a complete backup.
             EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
                 << "a backup or a temporary file was left";
             installer.install(Agent::cursor);
             EXPECT_EQ(readFile(backupOf(file)), users);
         }},
        {"an empty backup left by an earlier failed copy",
         [&](const fs::path& file, HookInstaller&) {
             // An empty backup must not pass for a finished one, or the user's original would be
             // lost at this install. The next row does the same with the first 20 bytes.
             place(file, users);
             place(backupOf(file), "");
         },
         HookFileState::missing, std::nullopt,
         [&](const fs::path& file, const HookInstaller&) { EXPECT_EQ(readFile(backupOf(file)), users); }},
        {"a backup cut off in the middle",
         [&](const fs::path& file, HookInstaller&) {
             place(file, users);
             place(backupOf(file), users.substr(0, 20));
         },
         HookFileState::missing, std::nullopt,
         [&](const fs::path& file, const HookInstaller&) { EXPECT_EQ(readFile(backupOf(file)), users); }},
        {"the agent writes its file between our reading and our rename",
         [&](const fs::path& file, HookInstaller& installer) {
             place(file, users);
             // The function runs after the installer has read the file and before it replaces it.
             // The counter belongs to the function and lets only the first attempt meet a change;
             // the installer then has to start again from the new content.
             installer.setBeforeReplacing([&, writes = 0](const fs::path& path) mutable {
                 if (writes++ == 0) writeFile(path, agentsWrite(writes));
             });
         },
         HookFileState::missing, std::nullopt,
         [&](const fs::path& file, const HookInstaller& installer) {
             const json written = parse(file);
             // The key exists only in the agent's write, so finding it beside our entries shows
             // that the second attempt merged into the new content.
             EXPECT_TRUE(written.contains("written")) << "the agent's write was undone";
             EXPECT_EQ(written["hooks"]["stop"][0]["command"], "mine");
             EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::ours);
         }},
        {"the agent writes its file at every attempt",
         [&](const fs::path& file, HookInstaller& installer) {
             place(file, users);
             // Every attempt finds a file that differs from the one it read, so the installer has
             // to give up at some point. The agent's last write stays, without our entries.
             installer.setBeforeReplacing(
                 [&, writes = 0](const fs::path& path) mutable { writeFile(path, agentsWrite(++writes)); });
         },
         HookFileState::missing, "Resource temporarily unavailable",
         [&](const fs::path& file, const HookInstaller& installer) {
             EXPECT_EQ(parse(file)["hooks"]["stop"], json::parse(R"([{"command":"mine"}])"));
             EXPECT_TRUE(parse(file).contains("written"));
             EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::missing);
         }},
        {"an integer beyond 64 bits",
         [](const fs::path& file, HookInstaller&) { place(file, R"({"big":12345678901234567890123})"); },
         HookFileState::missing, unreadable, unchanged(R"({"big":12345678901234567890123})")},
        {"a fraction finer than a double holds",
         [](const fs::path& file, HookInstaller&) { place(file, R"({"pi":3.14159265358979323846})"); },
         HookFileState::missing, unreadable, unchanged(R"({"pi":3.14159265358979323846})")},
        {"numbers that are written back as they are",
         [](const fs::path& file, HookInstaller&) {
             // Whole numbers at both ends of the 64-bit range, 2^64-1 and -2^63, and fractions a
             // double can give back. The two rows above hold numbers that would change when
             // written again; their files parse, so the state is missing, but the install refuses
             // them.
             place(file, R"({"n":[1.5e3,-0.25,0.1,18446744073709551615,-9223372036854775808,1E-7,2.50]})");
         },
         HookFileState::missing, std::nullopt,
         [](const fs::path& file, const HookInstaller&) {
             EXPECT_EQ(parse(file)["n"],
                       json::parse(R"([1.5e3,-0.25,0.1,18446744073709551615,-9223372036854775808,1E-7,2.50])"));
         }},
        {"a file the user made read-only",
         [&](const fs::path& file, HookInstaller&) { place(file, users, 0444); }, HookFileState::missing,
         "~/.cursor/hooks.json is read-only, so Brevora didn't change it.",
         [&](const fs::path& file, const HookInstaller& installer) {
             // A rename needs write permission on the folder only, so it would replace a read-only
             // file without any error. The installer has to look at the mode itself.
             EXPECT_EQ(modeOf(file), 0444u);
             EXPECT_FALSE(fs::exists(backupOf(file)));
             EXPECT_EQ(readFile(file), users);
             // Locked again once our entries are in: they stay until the user unlocks it.
             ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
             installer.install(Agent::cursor);
             ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
             // Taken after the second lock, to show that an uninstall refuses in the same way and
             // leaves our entries in place.
             const std::string installed = readFile(file);
             EXPECT_THROW(installer.uninstall(Agent::cursor), HookInstaller::Failure);
             EXPECT_EQ(readFile(file), installed);
         }},
        {"line ends of CRLF after a byte order mark",
         [](const fs::path& file, HookInstaller&) {
             place(file, "\xEF\xBB\xBF{\r\n  \"theme\": \"dark\"\r\n}\r\n");
         },
         HookFileState::missing, std::nullopt,
         [&](const fs::path& file, const HookInstaller& installer) {
             const std::string text = readFile(file);
             // Stops here if the start is wrong. It also ensures that the first line feed is not
             // at position 0, so the loop below can look at the character before it.
             ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF{\r\n")) << text;
             std::size_t lines = 0;
             for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1), ++lines)
                 EXPECT_EQ(text[at - 1], '\r') << "a bare line feed at " << at;
             // Our entries spread over many lines. Without this count a file written on a single
             // line would pass the loop with hardly anything checked.
             EXPECT_GT(lines, 10u);
             EXPECT_EQ(parse(file)["theme"], "dark");
             EXPECT_EQ(installer.fileState(Agent::cursor), HookFileState::ours);
             EXPECT_EQ(readFile(backupOf(file)), "\xEF\xBB\xBF{\r\n  \"theme\": \"dark\"\r\n}\r\n");
             // Taken out again, in the same manner.
             installer.uninstall(Agent::cursor);
             EXPECT_TRUE(readFile(file).starts_with("\xEF\xBB\xBF{\r\n"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory home;
        // Not const, unlike in the other tests, because rows may set a function to run before the
        // replacement.
        HookInstaller installer(home.path(), helper);
        const fs::path file = installer.configURL(Agent::cursor);
        c.make(file, installer);
        // Asked after the set-up and before the install. Reading the state must itself cope with
        // pipes, deep nesting and oversized files.
        EXPECT_EQ(installer.fileState(Agent::cursor), c.state);
        std::optional<std::string> thrown;
        try {
            // A Failure is compared by the text shown to the user, anything else by its plain
            // message. Errors are kept and compared below, so that the final check runs for rows
            // that throw, too.
            installer.install(Agent::cursor);
        } catch (const HookInstaller::Failure& failure) {
            thrown = userText(failure);
        } catch (const std::exception& error) {
            thrown = error.what();
        }
        // Both are switched off before the final check, which may install again and needs a
        // working disk and no interference.
        fullDisk.reset();
        installer.setBeforeReplacing({});
        if (c.thrown) {
            // The text must exist before it is searched. A part of it is enough, as system
            // messages carry more around the reason.
            ASSERT_TRUE(thrown);
            EXPECT_NE(thrown->find(*c.thrown), std::string::npos) << *thrown;
        } else {
            EXPECT_EQ(thrown, std::nullopt);
        }
        c.then(file, installer);
    }
}

// Each agent's own variable moves its folder, for every question and every change; Cursor has none.
TEST(HookInstaller, AnAgentsOwnVariableMovesItsFolder) {
    for (const Agent agent : {Agent::claude, Agent::codex, Agent::copilot, Agent::grok}) {
        SCOPED_TRACE(rawValue(agent));
        TemporaryDirectory home, elsewhere;
        const fs::path folder = elsewhere / "agent";
        // The value ends in a slash, which must not show in the folder or the displayed paths. The
        // variable's name comes from the installer, and each of these four agents has one.
        const Environment variables{{std::string(*HookInstaller::homeVariable(agent)), folder.string() + "/"}};
        const HookInstaller installer(home.path(), helper, [&] { return variables; });
        const fs::path file = installer.configURL(agent);
        EXPECT_EQ(installer.agentFolder(agent), folder);
        // The file lies either directly in the folder or one level down, as with the hooks folders
        // of Copilot and Grok.
        EXPECT_EQ(file.parent_path() == folder || file.parent_path().parent_path() == folder, true) << file;
        // The moved folder is outside the home, so its path is shown in full, without the tilde.
        // The preview must name the same file.
        EXPECT_EQ(installer.displayPath(agent), file.string());
        EXPECT_EQ(HookChangePreview::of(installer, agent).path, file.string());

        EXPECT_FALSE(installer.isAgentPresent(agent));
        // A file of the user's in the moved folder makes the agent present, and it has to outlast
        // the uninstall, which removes only what became empty.
        place(folder / "config.toml", "mine");
        EXPECT_TRUE(installer.isAgentPresent(agent));
        installer.install(agent);
        EXPECT_EQ(installer.fileState(agent), HookFileState::ours);
        EXPECT_TRUE(fs::exists(file));
        // Nothing may be written to the usual place once the variable points elsewhere.
        EXPECT_FALSE(fs::exists(home / ("." + std::string(rawValue(agent)))));
        if (agent == Agent::codex) {
            EXPECT_NE(installer.codexPlacement(), "");
        }
        installer.uninstall(agent);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(readFile(folder / "config.toml"), "mine");
    }

    // Asked again at each look: a variable set meanwhile counts from the next one. A relative path, which
    // would depend on where the agent was started, is not followed.
    TemporaryDirectory home, elsewhere;
    Environment variables{{"CLAUDE_CONFIG_DIR", "relative/claude"}, {"CURSOR_HOME", (elsewhere / "c").string()}};
    // The function hands out the current variables at each call, so the changes below reach an
    // installer that already exists. CURSOR_HOME is set to show that it has no effect.
    const HookInstaller installer(home.path(), helper, [&] { return variables; });
    EXPECT_EQ(installer.displayPath(Agent::claude), "~/.claude/settings.json");
    EXPECT_EQ(installer.displayPath(Agent::cursor), "~/.cursor/hooks.json");
    variables["CLAUDE_CONFIG_DIR"] = (elsewhere / "claude").string();
    {
        const HookInstaller::OneLook look(installer);
        EXPECT_EQ(installer.displayPath(Agent::claude), (elsewhere / "claude/settings.json").string());
    }
    variables["CLAUDE_CONFIG_DIR"] = (home / "claude-config").string();
    installer.install(Agent::claude);
    // The new folder lies under the home again, so the tilde form returns. The variable was
    // changed after the look had ended, and the install already follows it.
    EXPECT_EQ(installer.displayPath(Agent::claude), "~/claude-config/settings.json");
    EXPECT_TRUE(fs::exists(home / "claude-config/settings.json"));
}
