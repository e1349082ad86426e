/*
 * Checks the folder of files the program keeps: their paths and store settings, the salt, the
 * marker that turns prompts off, and the clean-ups. Nearly every test builds a layout in a
 * temporary folder, puts files in place by hand, runs one operation and compares the names left on
 * disk with an exact set. That way a file removed by mistake and one left behind both fail. The
 * salt is the shared thread: it is made when first needed, kept between calls and renewed only
 * when it is unusable or the history is erased.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "BrevoraCore/Analytics/AnalyticsEnvelope.hpp"
#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Store/FileLayout.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/StoreTestSupport.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// This is 2026-01-04 09:30:05 UTC, the time stamp expected in the name of the copy that is kept
// aside.
const Date now = Date::fromUnix(1767519005.0);
const std::string uuid = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// Built from a range, so zero bytes in the salt do not cut the text short.
std::string bytesOf(const FileLayout::Salt& salt) { return std::string(salt.begin(), salt.end()); }

void touch(const std::filesystem::path& path, const std::string& contents = "") {
    std::filesystem::create_directories(path.parent_path());
    writeFile(path, contents);
}

} // namespace

TEST(FileLayout, NamesTheSupportFolderFilesAndSetsUpTheirStores) {
    const FileLayout layout("/home/ada/.local/share/Brevora");
    EXPECT_EQ(layout.state(), "/home/ada/.local/share/Brevora/state.json");
    EXPECT_EQ(layout.prompts(), "/home/ada/.local/share/Brevora/Timing/prompts.json");
    EXPECT_EQ(layout.salt(), "/home/ada/.local/share/Brevora/Timing/salt");
    EXPECT_EQ(layout.promptsOff(), "/home/ada/.local/share/Brevora/Timing/prompts-off");
    EXPECT_EQ(layout.analyticsQueue(), "/home/ada/.local/share/Brevora/analytics-queue.json");

    struct Expected {
        std::filesystem::path url;
        std::int64_t version;
        bool excludes, keeps;
    };
    const auto check = [](const auto& store, const Expected& expected) {
        EXPECT_EQ(store.url(), expected.url);
        EXPECT_EQ(store.schemaVersion(), expected.version);
        EXPECT_EQ(store.excludesFolderFromBackup(), expected.excludes);
        EXPECT_EQ(store.keepsUnreadableCopy(), expected.keeps);
    };
    // The state alone keeps an unreadable copy, and the prompt log alone keeps its folder out of
    // backups. The prompt log's version comes from the caller, here 3, while the other two are
    // fixed at 1.
    check(layout.stateStore(), {layout.state(), 1, false, true});
    check(layout.promptStore<int>(3), {layout.prompts(), 3, true, false});
    check(layout.analyticsQueueStore(), {layout.analyticsQueue(), 1, false, false});

    const char* saved = std::getenv("HOME");
    // Copied before HOME is changed, because the pointer from getenv may no longer be valid after
    // setenv.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("HOME", "/home/ada", 1);
    EXPECT_EQ(FileLayout::standard(), layout);
    if (previous) ::setenv("HOME", previous->c_str(), 1);
}

TEST(FileLayout, StoresTheEngineStateAndTheAnalyticsQueue) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");

    auto state = EngineState::fresh();
    // The slash in the key shows whether the encoder escapes slashes.
    state.micOnSince["device:menu/bar"] = Date{12.5};
    layout.stateStore().save(state);
    EXPECT_EQ(layout.stateStore().load(now), state);
    // Slashes are written as they are.
    EXPECT_NE(readFile(layout.state()).find(R"("device:menu/bar":12.5)"), std::string::npos);

    const AnalyticsEnvelope event{AnalyticsWord::constant("exercise_ended"), *UUID::fromString(uuid),
                                  Date{800000000.25}, *UUID::fromString(uuid),
                                  {{"seconds", AnalyticsValue::int_(30)},
                                   {"source", AnalyticsValue::word(AnalyticsWord::constant("menu"))}}};
    layout.analyticsQueueStore().save({event});
    // Compares the whole file byte for byte: keys in alphabetical order, no spaces, and the
    // identifiers in capitals.
    EXPECT_EQ(readFile(layout.analyticsQueue()),
              R"({"schemaVersion":1,"value":[{"distinctID":")" + uuid +
                  R"(","event":"exercise_ended","properties":{"seconds":30,"source":"menu"},"timestamp":800000000.25,"uuid":")" +
                  uuid + R"("}]})");
    EXPECT_EQ(layout.analyticsQueueStore().load(now), std::vector<AnalyticsEnvelope>{event});

    // An engine state that is not an object is kept aside; an unreadable queue is deleted.
    writeFile(layout.state(), R"({"schemaVersion":1,"value":[]})");
    writeFile(layout.analyticsQueue(), R"({"schemaVersion":1,"value":[{"event":"x"}]})");
    // Both loads report no value; what differs is the trace they leave. The listing below shows
    // the state renamed with the time passed in and the queue gone.
    EXPECT_EQ(layout.stateStore().load(now), std::nullopt);
    EXPECT_EQ(layout.analyticsQueueStore().load(now), std::nullopt);
    EXPECT_EQ(entryNames(layout.root()), std::set<std::string>{"state.corrupt-2026-01-04T093005Z.json"});
}

TEST(FileLayout, ReadingTheSaltCreatesNothingAndAcceptsExactlySixteenBytes) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    EXPECT_EQ(layout.readSalt(), std::nullopt);
    EXPECT_FALSE(layout.arePromptsOff());
    // Asking for the salt and for the marker must not even create the support folder.
    EXPECT_TRUE(entryNames(home.path()).empty());

    // Sixteen comes last. In the other rounds the stored bytes are replaced by a new salt, which
    // the next round overwrites with its own length.
    for (const std::size_t length : {0u, 15u, 17u, 16u}) {
        const std::string stored(length, 'k');
        touch(layout.salt(), stored);
        const auto read = layout.readSalt();
        EXPECT_EQ(read.has_value(), length == 16) << length;

        const auto reading = layout.readOrCreateSalt();
        EXPECT_EQ(reading.isNew, length != 16) << length;
        // Lengths 0 and 15 give the message about the length, and 17 the one about the size. An
        // empty file therefore counts as a salt that was replaced, not as one that was missing.
        EXPECT_EQ(reading.replaced, length == 16  ? std::nullopt
                                  : length == 17 ? std::optional<std::string>("too large for a salt")
                                                 : std::optional<std::string>("not a salt's length"));
        // The salt handed back must be the one on disk, or the next start would read a different
        // one.
        EXPECT_EQ(readFile(layout.salt()), bytesOf(reading.salt));
        if (length == 16) {
            EXPECT_EQ(bytesOf(reading.salt), stored);
        }
    }

    // Something other than a file in the salt's place reads as no salt, without blocking, and is replaced, saying
    // so.
    std::filesystem::remove(layout.salt());
    // Opening a pipe for reading normally blocks until a writer appears, so a reader that does not
    // guard against this would hang the test here.
    ASSERT_EQ(::mkfifo(layout.salt().c_str(), 0600), 0);
    EXPECT_EQ(layout.readSalt(), std::nullopt);
    EXPECT_EQ(layout.readOrCreateSalt().replaced, "no regular file");
    EXPECT_EQ(layout.readSalt().has_value(), true);
    std::filesystem::remove(layout.salt());
    // A folder in the salt's place also reads as no salt instead of raising an error.
    std::filesystem::create_directory(layout.salt());
    EXPECT_EQ(layout.readSalt(), std::nullopt);
}

TEST(FileLayout, MakesTheSaltOnceWithOwnerOnlyFolders) {
    TemporaryDirectory home;
    // Two folder levels are missing, so making the salt has to create both of them as well as
    // Timing.
    const FileLayout layout(home / "deep" / "Brevora");
    const auto first = layout.readOrCreateSalt();
    // The second call finds the first salt and returns it unchanged, with isNew false.
    const auto second = layout.readOrCreateSalt();
    EXPECT_TRUE(first.isNew);
    EXPECT_FALSE(second.isNew);
    EXPECT_EQ(first.salt, second.salt);
    EXPECT_EQ(layout.readSalt(), first.salt);
    // Making a salt gives a new value each time and does not read the stored one.
    EXPECT_NE(layout.makeSalt(), first.salt);

    EXPECT_EQ(mode(layout.salt()), 0600u);
    EXPECT_EQ(mode(layout.timing()), 0700u);
    EXPECT_EQ(mode(layout.root()), 0700u);
    // Where the attribute is supported, it sits on Timing alone, so the rest of the support folder
    // stays in backups.
    const auto timing = backupAttribute(layout.timing());
    if (timing != "unsupported") {
        EXPECT_EQ(timing, "false");
        EXPECT_EQ(backupAttribute(layout.root()), std::nullopt);
    }
    // Only the salt is left, so writing it leaves no temporary file behind.
    EXPECT_EQ(entryNames(layout.timing()), std::set<std::string>{"salt"});
}

TEST(FileLayout, TurningPromptsOffSetsTheMarkerAndDropsPromptLogCopies) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    layout.setPromptsOff(false); // no marker yet: no error

    // Two copies of the prompt log, one without the usual ending, which must both go. The live log
    // and the copy of the state in the folder above must stay.
    touch(layout.timing() / "prompts.corrupt-2026-01-04T093005Z.json", "old");
    touch(layout.timing() / "prompts.corrupt-anything", "old");
    touch(layout.prompts(), "log");
    touch(layout.root() / "state.corrupt-2026-01-04T093005Z.json", "kept");

    layout.setPromptsOff(true);
    // Turning prompts off twice is no error and leaves the same files.
    layout.setPromptsOff(true);
    EXPECT_TRUE(layout.arePromptsOff());
    EXPECT_EQ(readFile(layout.promptsOff()), "");
    EXPECT_EQ(mode(layout.promptsOff()), 0600u);
    // Only the set-aside copies are dropped; the log itself stays beside the marker.
    EXPECT_EQ(entryNames(layout.timing()), (std::set<std::string>{"prompts-off", "prompts.json"}));
    EXPECT_EQ(entryNames(layout.root()), (std::set<std::string>{"Timing", "state.corrupt-2026-01-04T093005Z.json"}));

    layout.setPromptsOff(false);
    EXPECT_FALSE(layout.arePromptsOff());
    layout.setPromptsOff(false);
}

TEST(FileLayout, RemovesOnlyTheListedLeftoversOfInterruptedWrites) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    layout.removeTemporaryFiles(); // no folders at all: nothing to do

    const std::string id = "." + uuid + ".tmp";
    struct Case {
        std::filesystem::path path;
        bool removed;
    };
    // A leftover starts with a dot and the full name of a file that belongs in that folder, then
    // has another dot, and ends in .tmp. So .state.json.tmp goes, while .state.jsonx.tmp, a name
    // ending in .bak and a state leftover inside Timing stay. Set-aside copies of the prompt log
    // go in the same sweep.
    const Case cases[] = {
        {layout.root() / (".state.json" + id), true},
        {layout.root() / ".state.json.tmp", true},
        {layout.root() / (".analytics-queue.json" + id), true},
        {layout.root() / (".analytics-queue.json" + id + ".x"), false},
        {layout.root() / (".salt" + id), false}, // a salt leftover belongs in Timing
        {layout.root() / "state.json.tmp", false},
        {layout.root() / (".state.json" + id + ".bak"), false},
        {layout.root() / ".state.jsonx.tmp", false},
        {layout.root() / "state.json", false},
        {layout.timing() / (".prompts.json" + id), true},
        {layout.timing() / (".salt" + id), true},
        {layout.timing() / (".prompts-off" + id), true},
        {layout.timing() / "prompts.corrupt-2026-01-04T093005Z.json", true},
        {layout.timing() / (".state.json" + id), false},
        {layout.timing() / "salt", false},
    };
    for (const auto& c : cases) touch(c.path, "x");
    // A folder that merely carries a leftover's name is not one.
    std::filesystem::create_directory(layout.root() / (".state.json.folder.tmp"));
    // The file inside would be lost if the clean-up removed folders along with their contents.
    touch(layout.root() / ".state.json.folder.tmp" / "inside");

    layout.removeTemporaryFiles();
    for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(c.path), !c.removed) << c.path;
    EXPECT_TRUE(std::filesystem::exists(layout.root() / ".state.json.folder.tmp" / "inside"));
}

TEST(FileLayout, ErasingTheHistoryRemovesExactlyTheHistoryAndRenewsTheSalt) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    const auto oldSalt = layout.readOrCreateSalt().salt;
    // The marker is a setting and not history, so it has to survive the erasing.
    layout.setPromptsOff(true);
    // History means the state, the prompt log, their set-aside copies and the leftovers of
    // interrupted writes to either.
    for (const auto& path : {layout.state(), layout.prompts(), layout.root() / "state.corrupt-1.json",
                             layout.root() / "state.corrupt-2026-01-04T093005Z-2.json",
                             layout.timing() / "prompts.corrupt-1.json", layout.root() / (".state.json." + uuid + ".tmp"),
                             layout.timing() / (".prompts.json." + uuid + ".tmp")}) {
        touch(path, "history");
    }
    // These neighbours in the same folder are not history and must come through untouched.
    const std::set<std::string> others = {"analytics-queue.json", "hook.sock", "open-codex.sh", "bin"};
    touch(layout.analyticsQueue(), "queue");
    touch(layout.root() / "hook.sock");
    touch(layout.root() / "open-codex.sh", "#!/bin/sh");
    touch(layout.root() / "bin" / "brevora-hook", "tool");

    layout.eraseHistory();
    auto expectedRoot = others;
    expectedRoot.insert("Timing");
    EXPECT_EQ(entryNames(layout.root()), expectedRoot);
    EXPECT_EQ(entryNames(layout.timing()), (std::set<std::string>{"prompts-off", "salt"}));
    EXPECT_EQ(readFile(layout.analyticsQueue()), "queue");
    EXPECT_NE(layout.readSalt(), oldSalt);
    // Needed beside the line above, because a missing salt would also differ from the old one.
    EXPECT_TRUE(layout.readSalt().has_value());
}

TEST(FileLayout, ErasingOnAnEmptyHomeMakesTheFoldersAndASalt) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    // With nothing to erase, the call still ends in the usual state: both folders and a salt.
    layout.eraseHistory();
    EXPECT_EQ(entryNames(layout.root()), std::set<std::string>{"Timing"});
    EXPECT_EQ(entryNames(layout.timing()), std::set<std::string>{"salt"});
    EXPECT_EQ(mode(layout.root()), 0700u);
}

TEST(FileLayout, ErasingStopsAtTheFirstErrorAndKeepsWhatItDid) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    const auto oldSalt = layout.readOrCreateSalt().salt;
    touch(layout.state(), "state");
    touch(layout.root() / "state.corrupt-1.json", "copy");
    // A folder with entries where the prompt log should be cannot be removed.
    touch(layout.prompts() / "inside", "x");

    EXPECT_THROW(layout.eraseHistory(), Error);
    // The state goes first, then the prompt log fails, and nothing after it is touched. The
    // set-aside copy and the old salt are therefore still there.
    EXPECT_FALSE(std::filesystem::exists(layout.state()));
    EXPECT_TRUE(std::filesystem::exists(layout.root() / "state.corrupt-1.json"));
    EXPECT_EQ(layout.readSalt(), oldSalt);
}
