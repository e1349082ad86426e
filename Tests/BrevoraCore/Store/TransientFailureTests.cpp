// A file that the system cannot read for a moment (no descriptor or memory left, no permission, an I/O error)
// is left byte for byte as it is, nothing overwrites it in that run, and a later load reads it again.
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "BrevoraCore/Store/FileLayout.hpp"
#include "BrevoraCore/Store/JSONFileStore.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/InjectedReadFailure.hpp"
#include "Tests/Support/StoreTestSupport.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

const Date now = Date::fromUnix(1767519005.0);

// Every entry of the folder and its bytes, folders included by name.
std::map<std::string, std::string> contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = std::filesystem::relative(entry.path(), folder).string();
        found[name] = entry.is_regular_file() ? readFile(entry.path()) : "<folder>";
    }
    return found;
}

// The failures that come from the system's state, not the file's: each of opening, one of reading.
const InjectedReadFailure::Failure failures[] = {
    {.openError = EMFILE}, {.openError = ENFILE}, {.openError = EACCES},
    {.openError = ENOMEM}, {.openError = EIO},    {.readError = EIO},
};

std::string describe(const InjectedReadFailure::Failure& failure) {
    return failure.openError ? "open: errno " + std::to_string(failure.openError)
                             : "read: errno " + std::to_string(failure.readError);
}

} // namespace

TEST(TransientReadFailure, LeavesEachStoredFileAsItIsAndRefusesToWriteOverIt) {
    // The engine state keeps damaged copies; the prompt log and the analytics queue delete them.
    for (const bool keepsUnreadableCopy : {true, false}) {
        for (const auto& failure : failures) {
            SCOPED_TRACE(describe(failure) + (keepsUnreadableCopy ? ", state.json" : ", prompts.json"));
            TemporaryDirectory home;
            const JSONFileStore<std::vector<int>> store(home / (keepsUnreadableCopy ? "state.json" : "prompts.json"),
                                                        1, false, keepsUnreadableCopy);
            store.save({1, 2, 3});
            const auto before = contents(home.path());

            JSONFileStore<std::vector<int>>::Loaded loaded;
            {
                InjectedReadFailure injected(failure);
                loaded = store.loadReporting(now);
            }
            EXPECT_FALSE(loaded.value);
            EXPECT_TRUE(loaded.unavailable);
            // The application goes on with its defaults; their first save must not replace the file.
            EXPECT_THROW(store.save({}), Error);
            EXPECT_EQ(contents(home.path()), before);
            // A later load reads the file, and saves work again.
            EXPECT_EQ(store.load(now), (std::vector<int>{1, 2, 3}));
            EXPECT_NO_THROW(store.save({4}));
        }
    }
}

TEST(TransientReadFailure, KeepsAnUnreachableSaltInsteadOfMakingANewOne) {
    for (const auto& failure : failures) {
        SCOPED_TRACE(describe(failure));
        TemporaryDirectory home;
        const FileLayout layout(home.path());
        const auto salt = layout.makeSalt();
        const auto before = contents(home.path());
        {
            InjectedReadFailure injected(failure);
            EXPECT_THROW(layout.readOrCreateSalt(), Error);
            EXPECT_FALSE(layout.readSalt());
        }
        EXPECT_EQ(contents(home.path()), before);
        EXPECT_EQ(layout.readOrCreateSalt(), (FileLayout::SaltReading{salt, false, std::nullopt}));
    }
}

TEST(TransientReadFailure, LeavesAUserDefaultsSuiteAsItIsAndKeepsChangesInMemory) {
    for (const auto& failure : failures) {
        SCOPED_TRACE(describe(failure));
        TemporaryDirectory home;
        writeFile(home / "app.json", R"({"kept":"yes"})");
        const auto before = contents(home.path());
        {
            std::optional<FileUserDefaults> suite;
            {
                InjectedReadFailure injected(failure);
                suite.emplace(home.path(), "app");
            }
            suite->set("new", 1);
            // Kept in memory, and never written in this run.
            EXPECT_EQ(suite->value("new"), DefaultsValue(1));
            EXPECT_FALSE(suite->value("kept"));
            EXPECT_TRUE(suite->lastError());
            EXPECT_FALSE(suite->flush(0.1));
        }
        EXPECT_EQ(contents(home.path()), before);
        EXPECT_EQ(FileUserDefaults(home.path(), "app").value("kept"), DefaultsValue("yes"));
    }
}
