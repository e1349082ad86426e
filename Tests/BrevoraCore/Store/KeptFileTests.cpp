// Files the stores must not lose: a damaged one that cannot be moved aside, one a newer build wrote, and the
// log line each discard, move aside, deletion and held file leaves; and the leftovers of interrupted writes,
// removed at the next start.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Analytics/AnalyticsEnvelope.hpp"
#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "BrevoraCore/Store/FileLayout.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Store/JSONFileStore.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/InjectedReadFailure.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Support/StoreTestSupport.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

const Date now = Date::fromUnix(1767519005.0);
const std::string stamp = "2026-01-04T093005Z";

std::map<std::string, std::string> contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = std::filesystem::relative(entry.path(), folder).string();
        found[name] = entry.is_regular_file() ? readFile(entry.path()) : "<folder>";
    }
    return found;
}

// While it lives, every move aside fails as a failing or full disk fails a rename.
class FailingRename {
public:
    explicit FailingRename(int error) {
        injected = error;
        system_ = FileStore::replaceMoveCalls({[](const char*, const char*) {
            errno = injected;
            return -1;
        }});
    }
    ~FailingRename() { FileStore::replaceMoveCalls(system_); }
    FailingRename(const FailingRename&) = delete;
    FailingRename& operator=(const FailingRename&) = delete;

private:
    static inline int injected = 0;
    FileStore::MoveCalls system_{};
};

// The three stored files as the layout sets them up: the engine state keeps damaged copies, the prompt log and
// the queue do not.
struct StoredFile {
    const char* name;
    std::filesystem::path (FileLayout::*path)() const;
    bool keepsCopy;
};
const StoredFile storedFiles[] = {
    {"state.json", &FileLayout::state, true},
    {"prompts.json", &FileLayout::prompts, false},
    {"analytics-queue.json", &FileLayout::analyticsQueue, false},
};

JSONFileStore<nlohmann::json> storeOf(const FileLayout& layout, const StoredFile& file) {
    return {(layout.*file.path)(), 1, false, file.keepsCopy};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(KeptFile, ADamagedFileWhoseMoveAsideFailsStaysAndIsNotWrittenOver) {
    for (const int error : {EIO, ENOSPC}) {
        SCOPED_TRACE(std::strerror(error));
        TemporaryDirectory home;
        const FileLayout layout(home / "Brevora");
        layout.prepare();
        const auto store = storeOf(layout, storedFiles[0]);
        writeFile(layout.state(), "{damaged");
        const auto before = contents(layout.root());
        LogLines log;
        {
            FailingRename failing(error);
            const auto loaded = store.loadReporting(now);
            EXPECT_FALSE(loaded.value);
            EXPECT_THROW(store.save(nlohmann::json::object()), Error);
        }
        EXPECT_EQ(contents(layout.root()), before);
        ASSERT_EQ(log.captured.size(), 1u);
        EXPECT_EQ(log.captured[0].level, Log::Level::error);
        EXPECT_TRUE(contains(log.captured[0].text, layout.state().string())) << log.captured[0].text;
        EXPECT_TRUE(contains(log.captured[0].text, std::strerror(error))) << log.captured[0].text;

        // The next run's load moves it aside, and writing works again.
        EXPECT_FALSE(store.load(now));
        EXPECT_EQ(readFile(layout.root() / ("state.corrupt-" + stamp + ".json")), "{damaged");
        EXPECT_NO_THROW(store.save(nlohmann::json::array()));
    }
}

TEST(KeptFile, AFileANewerBuildWroteIsLeftByteForByteAndHeld) {
    for (const auto& file : storedFiles) {
        SCOPED_TRACE(file.name);
        TemporaryDirectory home;
        const FileLayout layout(home / "Brevora");
        layout.prepare();
        const auto store = storeOf(layout, file);
        const std::string newer = R"({"schemaVersion":2,"value":{"shape":"of a newer build"}})";
        writeFile((layout.*file.path)(), newer);
        const auto before = contents(layout.root());
        LogLines log;

        const auto loaded = store.loadReporting(now);
        EXPECT_FALSE(loaded.value);
        ASSERT_TRUE(loaded.unavailable);
        EXPECT_TRUE(contains(*loaded.unavailable, "newer")) << *loaded.unavailable;
        // What the run then holds in memory never reaches the file.
        EXPECT_THROW(store.save(nlohmann::json::array({1, 2})), Error);
        EXPECT_THROW(store.save(nlohmann::json::array()), Error);
        EXPECT_EQ(contents(layout.root()), before);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(contains(log.lines()[0], (layout.*file.path)().string())) << log.lines()[0];
        EXPECT_TRUE(contains(log.lines()[0], "newer")) << log.lines()[0];

        // Erasing is the user's choice and still removes it.
        store.delete_();
        EXPECT_FALSE(std::filesystem::exists((layout.*file.path)()));
        EXPECT_NO_THROW(store.save(nlohmann::json::array()));
    }
}

TEST(KeptFile, EveryDiscardLeavesOneLineWithThePathAndTheReason) {
    struct Case {
        const char* bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"not json", "not JSON"},
        // JSON, with a number no double holds.
        {R"({"schemaVersion":1,"value":[1e999]})", "a number out of range"},
        {R"({"schemaVersion":"1","value":[]})", "schemaVersion"},
        {R"({"schemaVersion":1})", "no value"},
    };
    for (const auto& file : storedFiles) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(file.name) + ": " + c.bytes);
            TemporaryDirectory home;
            const FileLayout layout(home / "Brevora");
            layout.prepare();
            writeFile((layout.*file.path)(), c.bytes);
            LogLines log;
            EXPECT_FALSE(storeOf(layout, file).load(now));
            ASSERT_EQ(log.lines().size(), 1u);
            const auto line = log.lines()[0];
            EXPECT_TRUE(contains(line, (layout.*file.path)().string())) << line;
            EXPECT_TRUE(contains(line, c.reason)) << line;
            EXPECT_TRUE(contains(line, file.keepsCopy ? "moved aside as state.corrupt-" + stamp + ".json" : "deleted"))
                << line;
        }
    }

    // A value the stored type cannot decode names the decoding error.
    TemporaryDirectory home;
    writeFile(home / "list.json", R"({"schemaVersion":1,"value":{"a":1}})");
    LogLines log;
    EXPECT_FALSE((JSONFileStore<std::vector<int>>(home / "list.json", 1, false, false).load(now)));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(contains(log.lines()[0], "doesn't decode")) << log.lines()[0];
}

TEST(KeptFile, ASettingsFileWhoseMoveAsideFailsStaysAndTheChangesStayInMemory) {
    TemporaryDirectory home;
    writeFile(home / "app.json", "[damaged]");
    LogLines log;
    {
        FailingRename failing(EIO);
        FileUserDefaults suite(home.path(), "app");
        EXPECT_FALSE(suite.lastError());
        suite.set("kept", 1);
        EXPECT_FALSE(suite.flush(5));
        ASSERT_TRUE(suite.lastError());
        EXPECT_TRUE(contains(*suite.lastError(), "couldn't be moved aside")) << *suite.lastError();
        suite.set("more", 2);
        EXPECT_EQ(suite.value("more"), DefaultsValue(2));
        EXPECT_FALSE(suite.flush(0.1));
    }
    EXPECT_EQ(contents(home.path()), (std::map<std::string, std::string>{{"app.json", "[damaged]"}}));
    // One line when the suite opened, one when the move aside failed; each names the file.
    ASSERT_EQ(log.lines().size(), 2u);
    for (const auto& line : log.lines()) EXPECT_TRUE(contains(line, (home / "app.json").string())) << line;
    EXPECT_TRUE(contains(log.lines()[1], std::strerror(EIO))) << log.lines()[1];

    // The next run moves it aside at its first change.
    FileUserDefaults suite(home.path(), "app");
    suite.set("kept", 1);
    EXPECT_TRUE(suite.flush(5));
    EXPECT_EQ(readFile(home / "app.json.unreadable"), "[damaged]");
    EXPECT_FALSE(suite.lastError());
}

TEST(KeptFile, AnUnavailableSettingsFileIsLoggedAndReported) {
    TemporaryDirectory home;
    writeFile(home / "app.json", R"({"kept":"yes"})");
    LogLines log;
    std::optional<FileUserDefaults> suite;
    {
        InjectedReadFailure injected({.openError = EIO});
        suite.emplace(home.path(), "app");
    }
    ASSERT_TRUE(suite->lastError());
    EXPECT_TRUE(contains(*suite->lastError(), "couldn't be read")) << *suite->lastError();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(contains(log.lines()[0], (home / "app.json").string())) << log.lines()[0];
}

TEST(KeptFile, LeftoversOfEveryStoreGoAtTheNextStart) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    layout.prepare();
    const std::string id = ".0F8FAD5B-D9CB-469F-A165-70867728950E.tmp";
    const std::vector<std::filesystem::path> leftovers{
        layout.root() / (".state.json" + id),     layout.root() / (".analytics-queue.json" + id),
        layout.timing() / (".prompts.json" + id), layout.timing() / (".salt" + id),
        layout.timing() / (".prompts-off" + id),
    };
    for (const auto& file : leftovers) writeFile(file, "left by a killed writer");
    layout.removeTemporaryFiles();
    for (const auto& file : leftovers) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

// Each store reads its file up to a ceiling well above the most it holds; a file one byte longer, whole and
// valid but for its length, is handled as that store handles a damaged one, and the log says it was too large.
TEST(KeptFile, AFileOneByteOverItsStoresCeilingIsDamaged) {
    // An envelope that reads, padded with white space to `length` bytes.
    const auto envelope = [](const std::string& value, std::uintmax_t length) {
        std::string bytes = R"({"schemaVersion":1,"value":)" + value + "}";
        bytes.resize(length, ' ');
        return bytes;
    };
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const FileLayout&)> file;
        std::string bytes;
        // Loads the store, and says what it found.
        std::function<bool(const FileLayout&)> loads;
        // What is there afterwards, by name: the file, and where a copy was kept.
        std::map<std::string, std::uintmax_t> left;
    };
    const auto over = [](std::uintmax_t ceiling) { return ceiling + 1; };
    const Case cases[] = {
        {"engine state, moved aside", &FileLayout::state, envelope("{}", over(FileLayout::stateCeiling)),
         [](const FileLayout& layout) { return layout.stateStore().load(now).has_value(); },
         {{"state.corrupt-" + stamp + ".json", over(FileLayout::stateCeiling)}}},
        {"prompt log, deleted", &FileLayout::prompts, envelope("{}", over(FileLayout::promptsCeiling)),
         [](const FileLayout& layout) {
             return layout.promptStore<PromptRing>(PromptRing::schemaVersion).load(now).has_value();
         },
         {}},
        {"analytics queue, deleted", &FileLayout::analyticsQueue,
         envelope("[]", over(FileLayout::analyticsQueueCeiling)),
         [](const FileLayout& layout) { return layout.analyticsQueueStore().load(now).has_value(); }, {}},
        {"settings, read as none and moved aside at the first change",
         [](const FileLayout& layout) { return layout.root() / "app.json"; },
         std::string(R"({"kept":1})") + std::string(FileUserDefaults::ceiling - 9, ' '),
         [](const FileLayout& layout) {
             FileUserDefaults suite(layout.root(), "app");
             const bool read = suite.value("kept").has_value();
             suite.set("new", 1);
             EXPECT_TRUE(suite.flush());
             return read;
         },
         {{"app.json.unreadable", over(FileUserDefaults::ceiling)}, {"app.json", 9}}},
        {"salt, replaced", &FileLayout::salt, std::string(FileLayout::saltLength + 1, 's'),
         [](const FileLayout& layout) {
             // Said by the application, from the reason given.
             const auto reading = layout.readOrCreateSalt();
             EXPECT_EQ(reading.replaced, "too large for a salt");
             return !reading.isNew;
         },
         {{"salt", FileLayout::saltLength}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory home;
        const FileLayout layout(home / "Brevora");
        layout.prepare();
        const auto file = c.file(layout);
        writeFile(file, c.bytes);
        ASSERT_EQ(std::filesystem::file_size(file), c.bytes.size());
        LogLines log;
        EXPECT_FALSE(c.loads(layout));
        if (file != layout.salt()) {
            ASSERT_FALSE(log.lines().empty());
            EXPECT_TRUE(contains(log.lines()[0], file.string() + " couldn't be read back (") &&
                        contains(log.lines()[0], "too large"))
                << log.lines()[0];
        }
        std::map<std::string, std::uintmax_t> left;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (entry.is_regular_file()) left[entry.path().filename()] = entry.file_size();
        EXPECT_EQ(left, c.left);
    }

    // A file of the ceiling's own length is read.
    TemporaryDirectory home;
    const std::string bytes = R"({"schemaVersion":1,"value":[]} )";
    writeFile(home / "list.json", bytes);
    EXPECT_TRUE((JSONFileStore<std::vector<int>>(home / "list.json", 1, false, false, bytes.size()).load(now)));
    EXPECT_FALSE((JSONFileStore<std::vector<int>>(home / "list.json", 1, false, false, bytes.size() - 1).load(now)));
}
