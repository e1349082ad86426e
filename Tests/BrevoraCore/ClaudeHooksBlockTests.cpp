/*
 * Checks which setting, if any, keeps Claude hooks from running, given managed preferences, a
 * managed settings file, its drop-in folder and the user's own settings. Each table row is laid
 * out as real files in a fresh folder, then read through claudeHooksBlock(). The rows fix an
 * order: off in any managed source, then organization-only in any managed source, then off in the
 * user's file. The last test fixes the texts shown for a block and the name it is stored under.
 */
#include <gtest/gtest.h>

#include <map>

#include "BrevoraCore/ClaudeHooksBlock.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
using nlohmann::json;

namespace fs = std::filesystem;

namespace {

const std::string off = R"({"disableAllHooks": true})";
const std::string orgOnly = R"({"allowManagedHooksOnly": true, "env": {}})";

struct Case {
    const char* name;
    // A row that writes {} here passes a JSON null, not this default object, so null preferences
    // must count as no setting.
    json preferences = json::object();
    std::optional<std::string> managedFile;
    std::map<std::string, std::string> dropIns;
    std::optional<std::string> userFile;
    std::optional<ClaudeHooksBlock> expected;
};

} // namespace

TEST(ClaudeHooksBlock, ManagedSourcesWinAndOnlyTrueCounts) {
    // Only the JSON value true counts, so 1, "true" and null block nothing. The user's
    // allowManagedHooksOnly is ignored, since that key has force only in a managed source.
    // Drop-ins must end in exactly ".json": "x.JSON" is skipped, and so is ".json", which is a
    // name without an extension. A file that can't be parsed, or holds a list, is passed over and
    // the rest are still read.
    const std::vector<Case> cases{
        {"nothing at all", {}, {}, {}, {}, std::nullopt},
        {"user turns hooks off", {}, {}, {}, off, ClaudeHooksBlock::offInUserSettings},
        {"user's string \"true\" is off", {}, {}, {}, R"({"disableAllHooks": "true"})", std::nullopt},
        {"user file not JSON", {}, {}, {}, "disableAllHooks: true", std::nullopt},
        {"user's allowManagedHooksOnly is not managed", {}, {}, {}, orgOnly, std::nullopt},
        {"drop-in turns hooks off", {}, {}, {{"50-corp.json", off}}, "{}", ClaudeHooksBlock::offInManagedSettings},
        {"managed file turns hooks off", {}, off, {}, {}, ClaudeHooksBlock::offInManagedSettings},
        {"preferences allow only the organization over the user's off",
         {{"allowManagedHooksOnly", true}}, {}, {}, off, ClaudeHooksBlock::organizationOnly},
        {"off in one managed source beats organization-only in an earlier one",
         {{"allowManagedHooksOnly", true}}, "{}", {{"a.json", "{}"}, {"b.json", off}}, {},
         ClaudeHooksBlock::offInManagedSettings},
        {"other extensions are ignored", {}, {},
         {{"x.JSON", off}, {"y.json.bak", off}, {"z.jsonc", off}, {".json", off}}, {}, std::nullopt},
        {"a broken drop-in does not hide the others", {}, "not json",
         {{"10-broken.json", "{\"disableAllHooks\": tru"}, {"20-list.json", "[true]"}, {"30-org.json", orgOnly}},
         {}, ClaudeHooksBlock::organizationOnly},
        {"managed values other than true", {{"disableAllHooks", 1}}, R"({"disableAllHooks": "true"})",
         {{"a.json", R"({"allowManagedHooksOnly": null})"}}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // New for each row, so no file of an earlier row can decide a later one.
        TemporaryDirectory folder;
        const fs::path home = folder / "home";
        const fs::path managed = folder / "managed";
        fs::create_directories(home);
        // The managed folder exists only when a row puts something in it, so the other rows also
        // cover a machine without one.
        if (c.managedFile) {
            fs::create_directories(managed);
            writeFile(managed / "managed-settings.json", *c.managedFile);
        }
        for (const auto& [name, text] : c.dropIns) {
            fs::create_directories(managed / "managed-settings.d");
            writeFile(managed / "managed-settings.d" / name, text);
        }
        if (c.userFile) {
            fs::create_directories(home / ".claude");
            writeFile(home / ".claude/settings.json", *c.userFile);
        }
        const HookInstaller installer(home, "");
        EXPECT_EQ(claudeHooksBlock(installer, managed, c.preferences), c.expected) << c.name;
    }
}

TEST(ClaudeHooksBlock, TextsAndStoredForm) {
    EXPECT_EQ(paneCaption(ClaudeHooksBlock::offInUserSettings), "disableAllHooks is on in ~/.claude/settings.json.");
    EXPECT_EQ(paneCaption(ClaudeHooksBlock::organizationOnly), "Your organization allows only its own hooks.");
    // The heading is the same for both kinds of off; only the caption tells the user which
    // settings are meant.
    EXPECT_EQ(lede(ClaudeHooksBlock::offInManagedSettings), lede(ClaudeHooksBlock::offInUserSettings));
    EXPECT_EQ(rowDetail(ClaudeHooksBlock::organizationOnly), paneCaption(ClaudeHooksBlock::organizationOnly));
    // The stored form is the enumerator's name, matched with its case. A different spelling throws
    // instead of turning into some default, so renaming it would make stored values unreadable.
    EXPECT_EQ(json(ClaudeHooksBlock::offInManagedSettings), "offInManagedSettings");
    EXPECT_THROW(json("OffInManagedSettings").get<ClaudeHooksBlock>(), std::exception);
}
