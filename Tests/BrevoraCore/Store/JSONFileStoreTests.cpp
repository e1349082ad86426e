/*
 * Checks JSONFileStore from save to load on real files: a value goes into an envelope with its
 * schema version, replaces the target through a temporary file, and must come back equal. Loading
 * a file that cannot be read back yields nullopt and, depending on the store's last flag, moves
 * the file aside under a stamped name or deletes it. Failed saves must throw Error and leave what
 * was on disk as it was. The load time is passed in, which makes the names of the corrupt copies
 * predictable.
 */
#include <bit>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Store/JSONFileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/StoreTestSupport.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// 2026-01-04 09:30:05 UTC.
const Date stampedNow = Date::fromUnix(1767519005.0);
const std::string stamp = "2026-01-04T093005Z";

// The tags are listed out of order and the counts are not ascending, so the written text shows
// that object keys are sorted while arrays keep their order. 0.5 and 2.25 are exact in binary and
// print briefly.
Sample sample() { return {"a/b", 0.5, Date{2.25}, {3, 1}, {{"z", "1"}, {"a", "2"}}}; }

// The arguments are the path, the schema version, whether the folder is marked as excluded from
// backups, and whether an unreadable file is kept as a copy.
JSONFileStore<Sample> stateStore(const TemporaryDirectory& home, bool keepsUnreadableCopy = true) {
    return {home / "state.json", 1, false, keepsUnreadableCopy};
}

} // namespace

TEST(JSONFileStore, WritesTheCompactSortedEnvelopeAndReadsItBack) {
    TemporaryDirectory home;
    // Neither folder exists yet; save has to create both before it can write.
    const JSONFileStore<Sample> store(home.path() / "Support" / "Nested" / "state.json", 1, false, true);
    store.save(sample());

    EXPECT_EQ(readFile(store.url()),
              R"({"schemaVersion":1,"value":{"counts":[3,1],"name":"a/b","ratio":0.5,"tags":{"a":"2","z":"1"},"when":2.25}})");
    EXPECT_EQ(store.load(stampedNow), sample());
    EXPECT_EQ(mode(store.url()), 0600u);
    EXPECT_EQ(mode(store.url().parent_path()), 0700u);
    EXPECT_EQ(entryNames(store.url().parent_path()), std::set<std::string>{"state.json"});

    const JSONFileStore<std::vector<int>> list(home / "list.json", 1, false, false);
    list.save({});
    EXPECT_EQ(readFile(home / "list.json"), R"({"schemaVersion":1,"value":[]})");
    // Thirty bytes is the envelope alone, with no spaces and no newline at the end.
    EXPECT_EQ(readFile(home / "list.json").size(), 30u);
}

TEST(JSONFileStore, KeepsEveryBitOfDoublesAndDates) {
    TemporaryDirectory home;
    const auto store = stateStore(home);
    // These need full precision or sit at the edges of the type: 0.1 + 0.2 is 0.30000000000000004
    // and not 0.3, and 5e-324 is the smallest positive double.
    for (const double value : {0.1 + 0.2, 5e-324, std::numeric_limits<double>::max(), -0.0, 1.0 / 3.0,
                               -978307200.123456789, 1e21, 123456789.00000001}) {
        Sample original = sample();
        original.ratio = value;
        original.when = Date{value};
        store.save(original);
        const auto loaded = store.load(stampedNow);
        ASSERT_TRUE(loaded) << value;
        // Compared as bits because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded->ratio), std::bit_cast<std::uint64_t>(value)) << value;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded->when.secondsSinceReference), std::bit_cast<std::uint64_t>(value));
    }
}

TEST(JSONFileStore, AMissingFileReadsAsAbsentAndCreatesNothing) {
    TemporaryDirectory home;
    // This store asks for the backup mark, yet neither load nor delete_ may create the Support
    // folder just to set it.
    const JSONFileStore<Sample> store(home / "Support" / "state.json", 1, true, true);
    EXPECT_EQ(store.load(stampedNow), std::nullopt);
    EXPECT_TRUE(entryNames(home.path()).empty());
    store.delete_();
    EXPECT_TRUE(entryNames(home.path()).empty());
}

TEST(JSONFileStore, UnreadableFilesAreMovedAsideOrDeletedPerStore) {
    // The version has to be an integer that fits: 1.5 must not be cut to 1, and
    // 18446744073709551615 must not wrap to -1, which would pass for an older version. The case
    // without schemaVersion has a complete value, so a good value does not make up for a missing
    // version.
    const std::string cases[] = {
        "",
        "[]",
        "not json at all",
        R"({"schemaVersion":1,"value":)",                      // cut short
        R"({"schemaVersion":"1","value":{}})",                 // version as text
        R"({"schemaVersion":1.5,"value":{}})",
        R"({"schemaVersion":18446744073709551615,"value":{}})", // beyond 64-bit signed
        R"({"value":{"counts":[],"name":"","ratio":0,"tags":{},"when":0}})",
        R"({"schemaVersion":1})",
        R"({"schemaVersion":1,"value":{"counts":[],"name":7,"ratio":0,"tags":{},"when":0}})", // value does not decode
        R"({"schemaVersion":1,"value":{"counts":[],"name":"","ratio":0,"tags":{},"when":"2026-01-01"}})",
    };
    for (const auto& contents : cases) {
        for (const bool keeps : {true, false}) {
            // A new directory for each combination, since a copy left from an earlier pass with
            // the same stamp would push the next one to a numbered name.
            TemporaryDirectory home;
            writeFile(home / "state.json", contents);
            EXPECT_EQ(stateStore(home, keeps).load(stampedNow), std::nullopt) << contents;
            if (keeps) {
                const auto copy = "state.corrupt-" + stamp + ".json";
                EXPECT_EQ(entryNames(home.path()), std::set<std::string>{copy}) << contents;
                EXPECT_EQ(readFile(home / copy), contents);
            } else {
                EXPECT_TRUE(entryNames(home.path()).empty()) << contents;
            }
        }
    }
}

TEST(JSONFileStore, DecodesOlderAndEqualVersionsAndIgnoresOtherMembers) {
    const std::string value = R"({"counts":[3,1],"name":"a/b","ratio":0.5,"tags":{"a":"2","z":"1"},"when":2.25})";
    // The store's own version is 1, so these are equal or lower, and a negative one counts as
    // older.
    for (const std::string version : {"0", "1", "-4"}) {
        TemporaryDirectory home;
        writeFile(home / "state.json", R"({"extra":[1,2],"schemaVersion":)" + version + R"(,"value":)" + value + "}");
        EXPECT_EQ(stateStore(home).load(stampedNow), sample()) << version;
        EXPECT_EQ(entryNames(home.path()), std::set<std::string>{"state.json"});
    }
}

TEST(JSONFileStore, NumbersCorruptCopiesMadeWithinOneSecond) {
    TemporaryDirectory home;
    for (int i = 0; i < 3; ++i) {
        writeFile(home / "state.json", "garbage " + std::to_string(i));
        // The loads happen at 0, 0.25 and 0.5 seconds past the same second, so all three stamps
        // are identical. The first copy has no number and the next ones get -2 and -3, in the
        // order they were made.
        EXPECT_EQ(stateStore(home).load(stampedNow + 0.25 * i), std::nullopt);
    }
    const auto base = "state.corrupt-" + stamp;
    EXPECT_EQ(entryNames(home.path()), (std::set<std::string>{base + ".json", base + "-2.json", base + "-3.json"}));
    EXPECT_EQ(readFile(home / (base + "-3.json")), "garbage 2");
}

TEST(JSONFileStore, KeepsAnUnreadableFileThatCannotBeMovedAsideAndWritesNothingOverIt) {
    // The corrupt copy's longer name exceeds the file system's limit, so the rename fails.
    TemporaryDirectory home;
    // This name is 229 bytes long and can be created. The copy's name adds ".corrupt-" (9) and the
    // stamp (18), which makes 256, one more than the usual limit of 255.
    const auto name = std::string(224, 's') + ".json";
    writeFile(home / name, "garbage");
    const JSONFileStore<Sample> store(home / name, 1, false, true);
    // A failed move aside does not escape load as an exception; the caller gets nullopt, as for a
    // missing file.
    EXPECT_EQ(store.load(stampedNow), std::nullopt);
    EXPECT_THROW(store.save(sample()), Error);
    EXPECT_EQ(readFile(home / name), "garbage");
    EXPECT_EQ(entryNames(home.path()), std::set<std::string>{name});
}

TEST(JSONFileStore, NeverDeletesAFolderInTheFilesPlace) {
    for (const bool keeps : {true, false}) {
        TemporaryDirectory home;
        std::filesystem::create_directory(home / "state.json");
        writeFile(home / "state.json" / "precious", "keep me");
        // A folder cannot be read as a file, so load gives nullopt and does not throw, whichever
        // way the flag is set.
        EXPECT_EQ(stateStore(home, keeps).load(stampedNow), std::nullopt);
        // Moved aside as a whole when copies are kept, left alone otherwise; never emptied.
        const auto folder = keeps ? home / ("state.corrupt-" + stamp + ".json") : home / "state.json";
        EXPECT_EQ(readFile(folder / "precious"), "keep me") << keeps;
    }
}

TEST(JSONFileStore, AFailedSaveThrowsAndLeavesTheOldFileAndNoTemporaryFile) {
    TemporaryDirectory home;
    const auto store = stateStore(home);

    // A folder with entries at the target makes the rename fail.
    std::filesystem::create_directory(home / "state.json");
    writeFile(home / "state.json" / "inside", "x");
    EXPECT_THROW(store.save(sample()), Error);
    // The temporary file is written before the rename, so a failed rename has to remove it again.
    EXPECT_EQ(entryNames(home.path()), std::set<std::string>{"state.json"});
    EXPECT_EQ(readFile(home / "state.json" / "inside"), "x");

    // A file where the folder should be.
    writeFile(home / "blocker", "not a folder");
    const JSONFileStore<Sample> blocked(home / "blocker" / "state.json", 1, false, true);
    EXPECT_THROW(blocked.save(sample()), Error);
    EXPECT_EQ(readFile(home / "blocker"), "not a folder");
}

TEST(JSONFileStore, RefusesValuesThatJSONCannotCarry) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    TemporaryDirectory home;
    const auto store = stateStore(home);
    store.save(sample());
    const auto before = readFile(home / "state.json");

    // nlohmann::json writes NaN and infinity as null, so without a check of its own the store
    // would replace a good file with one that no longer decodes.
    Sample withNaN = sample();
    withNaN.ratio = nan;
    Sample withInfiniteDate = sample();
    withInfiniteDate.when = Date{-infinity};
    Sample withBadText = sample();
    // The bytes FF and FE cannot occur in UTF-8, and a JSON string has to be valid UTF-8.
    withBadText.tags["k"] = "\xFF\xFE";
    for (const auto& bad : {withNaN, withInfiniteDate, withBadText}) {
        EXPECT_THROW(store.save(bad), Error);
    }
    // The loop above has already shown that this save throws; here only the wording of the message
    // is examined.
    try {
        store.save(withNaN);
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("not finite"), std::string::npos) << error.what();
    }

    // The infinity sits in the second inner array, so the check has to descend through the whole
    // value and not just its top level.
    const JSONFileStore<std::vector<std::vector<double>>> nested(home / "nested.json", 1, false, false);
    EXPECT_THROW(nested.save({{1.0}, {2.0, infinity}}), Error);

    EXPECT_EQ(readFile(home / "state.json"), before);
    EXPECT_EQ(entryNames(home.path()), std::set<std::string>{"state.json"});
}

TEST(JSONFileStore, EverySaveResecuresTheFolder) {
    TemporaryDirectory home;
    const auto timing = home / "Timing";
    const JSONFileStore<int> excluded(timing / "prompts.json", 1, true, false);
    const JSONFileStore<int> plain(home / "Plain" / "state.json", 1, false, false);
    excluded.save(1);
    plain.save(1);
    // Opens both folders to everyone, 0777, after the first save, so the modes checked below can
    // only come from the second one.
    std::filesystem::permissions(timing, std::filesystem::perms::all);
    std::filesystem::permissions(home / "Plain", std::filesystem::perms::all);
    ::removexattr(timing.c_str(), FileStore::backupAttribute);

    excluded.save(2);
    plain.save(2);
    EXPECT_EQ(mode(timing), 0700u);
    EXPECT_EQ(mode(home / "Plain"), 0700u);
    const auto attribute = backupAttribute(timing);
    // File systems without extended attributes cannot hold the mark, so it is checked only where
    // they exist. The plain store must leave its folder without one.
    if (attribute != "unsupported") {
        EXPECT_EQ(attribute, "false");
        EXPECT_EQ(backupAttribute(home / "Plain"), std::nullopt);
    }
    EXPECT_EQ(excluded.load(stampedNow), 2);
}
