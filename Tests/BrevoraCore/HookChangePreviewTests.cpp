/*
 * Checks the preview of what installing the hooks would put into each agent's configuration file.
 * Each test builds a temporary home, places a file or leaves it missing, and asks for the preview,
 * which depends on the file as it is at that moment. Cursor, Claude Code and Codex share their
 * file with the user, so the preview shows only the keys to merge and may name a backup. Copilot
 * and Grok get a file of their own, shown whole and without a backup.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/HookChangePreview.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
using nlohmann::json;

namespace fs = std::filesystem;

namespace {

const std::string helper = "/home/ana/.local/share/Brevora/bin/brevora-hook";

// The folder must be declared before the installer, because members are initialised in that order
// and the installer takes the folder's path.
struct Home {
    TemporaryDirectory folder;
    HookInstaller installer{folder.path(), helper};

    void place(Agent agent, const std::string& contents) {
        // A new temporary home has no agent folders, so the parent is made before the file is
        // written.
        fs::create_directories(installer.configURL(agent).parent_path());
        writeFile(installer.configURL(agent), contents);
    }
    void placeFixture(Agent agent, const std::string& name) { place(agent, readFile(fixturePath("Agents/" + name))); }
    HookChangePreview preview(Agent agent) const { return HookChangePreview::of(installer, agent); }
};

// The keys of a shared-file preview, read back as the object they would be merged into.
json keysOf(const HookChangePreview& preview) { return json::parse("{" + preview.entry + "}"); }

} // namespace

TEST(HookChangePreview, CursorShowsItsKeysAndAddsVersionOnlyWhenMissing) {
    Home home;
    const auto missing = home.preview(Agent::cursor);
    EXPECT_EQ(missing.entry, readFile(fixturePath("Agents/cursor-preview.txt")));
    EXPECT_EQ(missing.path, "~/.cursor/hooks.json");
    EXPECT_FALSE(missing.backupName);

    // The entry stays the same as for a missing file, but the user's own content now calls for a
    // backup.
    home.placeFixture(Agent::cursor, "cursor-hooks-without-version.json");
    const auto userHooks = home.preview(Agent::cursor);
    EXPECT_EQ(userHooks.entry, missing.entry) << "the user's entries are never shown";
    EXPECT_EQ(userHooks.backupName, "hooks.json.brevora-backup");

    // The file already has a version, so the preview must not offer to add one.
    home.placeFixture(Agent::cursor, "cursor-hooks-with-version.json");
    EXPECT_FALSE(keysOf(home.preview(Agent::cursor)).contains("version"));

    // A file that cannot be parsed is previewed like a missing one: the version is shown and no
    // backup is named.
    home.place(Agent::cursor, "{ not json");
    const auto unreadable = home.preview(Agent::cursor);
    EXPECT_EQ(keysOf(unreadable)["version"], 1);
    EXPECT_FALSE(unreadable.backupName);
}

TEST(HookChangePreview, ClaudeCodeListsEightEventsAndNamesTheBackupOfAUserFile) {
    Home home;
    const auto fresh = home.preview(Agent::claude);
    EXPECT_TRUE(fresh.entry.starts_with("\"hooks\" : {\n  \"Elicitation\" : ["));
    EXPECT_TRUE(fresh.entry.ends_with("\n}"));
    const json keys = keysOf(fresh);
    EXPECT_EQ(keys.size(), 1u) << "no version for Claude Code";
    EXPECT_EQ(keys["hooks"].size(), 8u);
    EXPECT_TRUE(keys["hooks"].contains("Interrupt"));
    for (const auto& [event, groups] : keys["hooks"].items()) {
        ASSERT_EQ(groups.size(), 1u) << event;
        // The Notification group is the only one with a matcher.
        EXPECT_EQ(groups[0].contains("matcher"), event == "Notification") << event;
        // The helper path is wrapped in single quotes so that a shell takes it as one word, and
        // the agent's name follows as the argument.
        EXPECT_EQ(groups[0]["hooks"][0]["command"], "'" + helper + "' claude");
    }
    EXPECT_FALSE(fresh.backupName);

    // Neither an empty object nor a file holding just the installed entries has anything worth a
    // backup; the fixture placed afterwards does.
    home.place(Agent::claude, "{}");
    EXPECT_FALSE(home.preview(Agent::claude).backupName);
    home.installer.install(Agent::claude);
    EXPECT_FALSE(home.preview(Agent::claude).backupName) << "only our entries: nothing of the user's to keep";
    home.placeFixture(Agent::claude, "claude-settings.json");
    const auto shared = home.preview(Agent::claude);
    EXPECT_EQ(shared.backupName, "settings.json.brevora-backup");
    EXPECT_EQ(shared.entry, fresh.entry);
}

TEST(HookChangePreview, OwnFilesShowTheWholeFileAndNoBackup) {
    Home home;
    const auto copilot = home.preview(Agent::copilot);
    EXPECT_TRUE(copilot.entry.starts_with("{\n  \"hooks\" : {"));
    EXPECT_EQ(copilot.path, "~/.copilot/hooks/brevora.json");
    const json file = json::parse(copilot.entry);
    EXPECT_EQ(file["version"], 1);
    // Copilot's commands also carry the event name, which the hook command can use when the
    // payload has none.
    EXPECT_EQ(file["hooks"]["agentStop"][0]["bash"], "'" + helper + "' copilot agentStop");
    EXPECT_EQ(file["hooks"]["errorOccurred"][0]["bash"], "'" + helper + "' copilot errorOccurred");
    EXPECT_FALSE(file["hooks"].contains("permissionRequest"));

    // The user's Stop hook and theme must not show up: the result has one root key and six events,
    // as if the file had been absent.
    home.place(Agent::grok, R"({"hooks": {"Stop": [{"hooks": [{"command": "say done"}]}]}, "theme": "dark"})");
    const auto grok = home.preview(Agent::grok);
    const json grokFile = json::parse(grok.entry);
    EXPECT_EQ(grokFile.size(), 1u);
    EXPECT_EQ(grokFile["hooks"].size(), 6u);
    EXPECT_FALSE(copilot.backupName);
    EXPECT_FALSE(grok.backupName);

    home.place(Agent::codex, R"({"hooks": {"Stop": [{"hooks": [{"type": "command", "command": "notify-send done"}]}]}})");
    const auto codex = home.preview(Agent::codex);
    EXPECT_EQ(codex.backupName, "hooks.json.brevora-backup");
    const json codexHooks = keysOf(codex)["hooks"];
    // Interrupt runs with a timeout of 3 and async set, while SessionEnd must lack the async key
    // altogether.
    EXPECT_EQ(codexHooks["Interrupt"][0]["hooks"][0]["timeout"], 3);
    EXPECT_EQ(codexHooks["Interrupt"][0]["hooks"][0]["async"], true);
    EXPECT_FALSE(codexHooks["SessionEnd"][0]["hooks"][0].contains("async"));
}

TEST(HookChangePreview, RootKeys) {
    // The braces are removed only when the text starts with a brace and newline and ends with a
    // newline and brace. In the first case four spaces go from each line, so indents of 4 and 6
    // become 0 and 2, and the blank line survives. In "{\n}" one newline would have to serve both
    // ends, so it is returned unchanged, as are an array and an object with a space before it or a
    // newline after it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\n    \"a\" : 1,\n\n      \"b\" : 2\n}", "\"a\" : 1,\n\n  \"b\" : 2"},
        {"{\n\n}", ""},
        {"{}", "{}"},
        {"{\n}", "{\n}"},
        {"{\n  \"a\" : 1\n}\n", "{\n  \"a\" : 1\n}\n"},
        {"[\n  1\n]", "[\n  1\n]"},
        {" {\n  \"a\" : 1\n}", " {\n  \"a\" : 1\n}"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(HookChangePreview::rootKeys(text), expected) << text;
}
