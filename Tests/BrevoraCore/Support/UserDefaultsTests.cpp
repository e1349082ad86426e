/*
 * Exercises a settings store that keeps each suite in its own JSON file, here below a temporary
 * home. Changes are visible in memory at once and reach the disk through a separate writer; flush
 * reports whether saving succeeded. Tests with a manual clock advance it before they flush, which
 * lets them look at the state before a write. The later tests cover how a save merges with a file
 * that was edited or removed in the meantime.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tests/Doubles/ManualWriterClock.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/FullDisk.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

using namespace brevora;
using brevora::testing::TemporaryDirectory;
using brevora::testing::readFile;
using brevora::testing::writeFile;

namespace {

// The number 7 appears as integer, float, string and date, so a format that blurred two of these
// kinds would not compare equal after reading. -0.1 and 0.1 + 0.2 have no exact binary form and
// need all their digits kept.
const DefaultsValue everyKind = DefaultsValue::Array{
    DefaultsValue(std::int64_t{7}),
    DefaultsValue(7.0),
    DefaultsValue("7"),
    DefaultsValue(true),
    DefaultsValue(Date{7}),
    DefaultsValue(DefaultsValue::Array{DefaultsValue(1), DefaultsValue("a")}),
    DefaultsValue(DefaultsValue::Dictionary{{"date", DefaultsValue(Date{-0.1})}, {"n", DefaultsValue(0.1 + 0.2)}}),
};

} // namespace

TEST(UserDefaults, FileKeepsEveryKindApartAcrossReopening) {
    TemporaryDirectory home;
    const auto folder = FileUserDefaults::folder(home.path());
    {
        // This store ends with the block and is never flushed here, so its changes must be on disk
        // by the time it is gone.
        auto defaults = FileUserDefaults::standard(home.path());
        defaults.set("all", everyKind);
        defaults.set("big", std::numeric_limits<std::int64_t>::min());
        defaults.set("gone", "x");
        defaults.remove("gone");
        EXPECT_FALSE(defaults.lastError());
    }
    const auto reopened = FileUserDefaults::standard(home.path());
    EXPECT_EQ(reopened.value("all"), everyKind);
    EXPECT_EQ(reopened.value("big"), DefaultsValue(std::numeric_limits<std::int64_t>::min()));
    EXPECT_FALSE(reopened.value("gone"));
    EXPECT_EQ(reopened.path(), folder / "app.brevora.mac.json");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: folder and file are open to
    // their owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(reopened.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto stored = nlohmann::json::parse(readFile(reopened.path()));
    // A date is wrapped in an object with the key date, which tells it from the plain 7.0 at index
    // 1. That one must keep its decimal point in the text, or it would come back as an integer.
    EXPECT_EQ(stored["all"][4], nlohmann::json::parse(R"({"date":7.0})"));
    EXPECT_TRUE(stored["all"][1].is_number_float());
}

TEST(UserDefaults, SuitesAreSeparateFilesAndNamesStayInsideTheFolder) {
    TemporaryDirectory home;
    FileUserDefaults suite(home.path(), "scratch");
    suite.set("k", 1);
    EXPECT_FALSE(FileUserDefaults::standard(home.path()).value("k"));
    EXPECT_EQ(FileUserDefaults(home.path(), "scratch").value("k"), DefaultsValue(1));
    // The suite name becomes part of a file name, so a name that is empty, a dot entry or contains
    // a slash is refused on construction.
    for (const char* bad : {"", ".", "..", "../x", "a/b"}) EXPECT_THROW(FileUserDefaults(home.path(), bad), Error);
}

TEST(UserDefaults, ReadingLeavesOutWhatItCannotReadAndKeepsAnUnreadableFile) {
    TemporaryDirectory home;
    writeFile(home / "s.json", R"({"ok":1,"tagged":{"when":1},"huge":18446744073709551615,"nested":[1,{"x":2}],
                                   "dict":{"dictionary":{"a":{"date":"soon"}}},"null":null})");
    FileUserDefaults partial(home.path(), "s");
    EXPECT_EQ(partial.value("ok"), DefaultsValue(1));
    // One bad value does not spoil its neighbours, but a bad member deep inside takes its whole
    // top-level key along: nested loses its valid 1 as well. The huge number is 2^64 - 1, beyond a
    // signed 64-bit integer.
    for (const char* key : {"tagged", "huge", "nested", "dict", "null"}) EXPECT_FALSE(partial.value(key)) << key;

    writeFile(home / "t.json", "{not json");
    FileUserDefaults broken(home.path(), "t");
    EXPECT_FALSE(broken.value("anything"));
    EXPECT_FALSE(std::filesystem::exists(home / "t.json.unreadable")); // reading changes nothing
    // Only a save touches the broken file: its text is kept under the added suffix and a fresh
    // file takes its place.
    broken.set("k", true);
    ASSERT_TRUE(broken.flush());
    EXPECT_EQ(readFile(home / "t.json.unreadable"), "{not json");
    EXPECT_EQ(FileUserDefaults(home.path(), "t").value("k"), DefaultsValue(true));
}

TEST(UserDefaults, RefusesNonFiniteValuesAndRecordsFailedWrites) {
    TemporaryDirectory home;
    FileUserDefaults defaults(home / "folder", "s");
    EXPECT_THROW(defaults.set("n", std::nan("")), Error);
    // The check looks inside containers too, so an infinite date in an array is caught when it is
    // set and not later during a write.
    EXPECT_THROW(defaults.set("a", DefaultsValue::Array{DefaultsValue(Date{INFINITY})}), Error);
    EXPECT_FALSE(defaults.value("n"));
    // A full disk: the write fails, the value is held for the next write.
    {
        // The shortage lasts as long as this object. After the block, setting j triggers a save
        // that carries the held k with it and clears lastError.
        const brevora::testing::FullDisk full;
        defaults.set("k", 1);
        EXPECT_FALSE(defaults.flush());
    }
    EXPECT_TRUE(defaults.lastError());
    EXPECT_EQ(defaults.value("k"), DefaultsValue(1));
    defaults.set("j", 2);
    EXPECT_TRUE(defaults.flush());
    EXPECT_FALSE(defaults.lastError());
    EXPECT_EQ(FileUserDefaults(home / "folder", "s").value("k"), DefaultsValue(1));
    InMemoryUserDefaults memory;
    // Entries of one apply take effect in order and nullopt means removal, so a is set and then
    // removed, leaving b.
    memory.apply({{"a", DefaultsValue(1)}, {"b", DefaultsValue(2)}, {"a", std::nullopt}});
    EXPECT_EQ(memory.snapshot(), (std::map<std::string, DefaultsValue>{{"b", DefaultsValue(2)}}));
}

TEST(UserDefaults, WritesOnItsOwnThreadInTheOrderOfTheChanges) {
    TemporaryDirectory home;
    auto clock = std::make_shared<ManualWriterClock>();
    FileUserDefaults defaults(home.path(), "s", clock);
    defaults.set("k", 1);
    defaults.apply({{"k", DefaultsValue(2)}, {"gone", DefaultsValue(3)}, {"gone", std::nullopt}});
    // Read at once; the caller's thread never touched the disk.
    EXPECT_EQ(defaults.value("k"), DefaultsValue(2));
    // The writer waits on the manual clock, so the missing file proves that set and apply returned
    // without writing.
    EXPECT_FALSE(std::filesystem::exists(home / "s.json"));
    clock->advance(0);
    ASSERT_TRUE(defaults.flush());
    // The file holds the end state only: k went from 1 to 2, and gone was added and removed within
    // one batch.
    EXPECT_EQ(nlohmann::json::parse(readFile(home / "s.json")), nlohmann::json::parse(R"({"k":2})"));
}

TEST(UserDefaults, ARemovedSuiteIsNotBroughtBackByAPendingWrite) {
    TemporaryDirectory home;
    auto clock = std::make_shared<ManualWriterClock>();
    FileUserDefaults fixture(home.path(), "fixture", clock);
    fixture.set("k", 1);
    clock->advance(0);
    ASSERT_TRUE(fixture.flush());
    fixture.set("k", 2); // on its way when the suite is removed
    // Removal must also drop the pending write of 2. Otherwise the advancing clock would let the
    // writer create the file again. With nothing left to save, flush still counts as a success.
    fixture.removeSuite();
    clock->advance(1);
    EXPECT_TRUE(fixture.flush());
    EXPECT_FALSE(std::filesystem::exists(home / "fixture.json"));
    EXPECT_FALSE(fixture.value("k"));
}

// The user edits the file while the application runs: each save carries only what the application changed.
TEST(UserDefaults, AnEditOfTheFileSurvivesSavesOfOtherKeys) {
    TemporaryDirectory home;
    const auto file = home / "app.json";
    const auto stored = [&] { return nlohmann::json::parse(readFile(file)); };
    writeFile(file, R"({"minutes":45,"sounds":true,"heardAt":{"date":1.0}})");
    {
        auto clock = std::make_shared<ManualWriterClock>();
        FileUserDefaults defaults(home.path(), "app", clock);
        defaults.set("heardAt", Date{2});
        clock->advance(0);
        ASSERT_TRUE(defaults.flush());
        // Only heardAt was set, so the other two keys keep the values found in the file.
        EXPECT_EQ(stored(), nlohmann::json::parse(R"({"minutes":45,"sounds":true,"heardAt":{"date":2.0}})"));

        writeFile(file, R"({"minutes":90,"mine":"x","heardAt":{"date":2.0}})");
        // Every key saved again, as the settings are, with the values read at the start.
        defaults.apply({{"minutes", DefaultsValue(45)}, {"sounds", DefaultsValue(true)}, {"heardAt", DefaultsValue(Date{3})}});
        clock->advance(0);
        ASSERT_TRUE(defaults.flush());
        // 45 and true equal what this process already held, so they count as no change: the user's
        // 90 stays and the deleted sounds is not restored. Only heardAt moved, from 2 to 3.
        EXPECT_EQ(stored(), nlohmann::json::parse(R"({"minutes":90,"mine":"x","heardAt":{"date":3.0}})"));

        // A change of its own, or a removal, still reaches the file.
        defaults.apply({{"minutes", DefaultsValue(60)}, {"sounds", std::nullopt}, {"heardAt", DefaultsValue(Date{3})}});
        clock->advance(0);
        ASSERT_TRUE(defaults.flush());
        // 60 differs from the 45 held in memory, so this time it replaces the user's 90.
        EXPECT_EQ(stored(), nlohmann::json::parse(R"({"minutes":60,"mine":"x","heardAt":{"date":3.0}})"));
        // What was written is what this process knows now: setting it again is no change.
        writeFile(file, R"({"minutes":120})");
        defaults.set("minutes", 60);
        clock->advance(0);
        ASSERT_TRUE(defaults.flush());
        EXPECT_EQ(stored(), nlohmann::json::parse(R"({"minutes":120})"));

        // An edit that leaves no JSON object is kept aside, and the values this process holds replace it.
        writeFile(file, "{broken");
        defaults.set("heardAt", Date{4});
        clock->advance(0);
        ASSERT_TRUE(defaults.flush());
        EXPECT_EQ(readFile(home / "app.json.unreadable"), "{broken");
        // minutes returns as 60 because the user's 120 was never taken into memory.
        EXPECT_EQ(stored(), nlohmann::json::parse(R"({"minutes":60,"heardAt":{"date":4.0}})"));
    }
    writeFile(file, R"({"minutes":90})");
    EXPECT_EQ(FileUserDefaults(home.path(), "app").value("minutes"), DefaultsValue(90)) << "read at the next start";
}
