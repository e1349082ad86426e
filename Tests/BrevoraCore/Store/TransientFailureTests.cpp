// A file that the system cannot read for a moment (here: no file descriptor left, in a child process) is
// left byte for byte as it is, nothing overwrites it in that run, and a later load reads it again.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "BrevoraCore/Store/FileLayout.hpp"
#include "BrevoraCore/Store/JSONFileStore.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/StoreTestSupport.hpp"
#include "Support/TemporaryDirectory.hpp"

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

} // namespace

TEST(TransientReadFailure, LeavesEachStoredFileAsItIsAndRefusesToWriteOverIt) {
    struct Case {
        const char* name;
        bool keepsUnreadableCopy;
    };
    // The engine state keeps damaged copies; the prompt log and the analytics queue delete them.
    for (const Case& each : {Case{"state.json", true}, Case{"prompts.json", false}}) {
        TemporaryDirectory home;
        const JSONFileStore<std::vector<int>> store(home / each.name, 1, false, each.keepsUnreadableCopy);
        store.save({1, 2, 3});
        const auto before = contents(home.path());

        EXPECT_TRUE(passesInChildProcess([&] {
            JSONFileStore<std::vector<int>>::Loaded loaded;
            {
                DescriptorTableFull full;
                loaded = store.loadReporting(now);
            }
            if (loaded.value || !loaded.unavailable) return false;
            // The application goes on with its defaults; their first save must not replace the file.
            try {
                store.save({});
                return false;
            } catch (const Error&) {
            }
            // A later load reads the file, and saves work again.
            if (store.load(now) != std::vector<int>{1, 2, 3}) return false;
            store.save({1, 2, 3});
            return true;
        })) << each.name;
        EXPECT_EQ(contents(home.path()), before) << each.name;
    }
}

TEST(TransientReadFailure, KeepsAnUnreachableSaltInsteadOfMakingANewOne) {
    TemporaryDirectory home;
    const FileLayout layout(home.path());
    const auto salt = layout.makeSalt();
    const auto before = contents(home.path());
    EXPECT_TRUE(passesInChildProcess([&] {
        DescriptorTableFull full;
        try {
            layout.readOrCreateSalt();
            return false;
        } catch (const Error&) {
            return true;
        }
    }));
    EXPECT_EQ(contents(home.path()), before);
    EXPECT_EQ(layout.readOrCreateSalt(), (FileLayout::SaltReading{salt, false}));
}

TEST(TransientReadFailure, LeavesAUserDefaultsSuiteAsItIsAndKeepsChangesInMemory) {
    TemporaryDirectory home;
    // Written directly: no writer thread may run in this process when it forks.
    writeFile(home / "app.json", R"({"kept":"yes"})");
    const auto before = contents(home.path());
    EXPECT_TRUE(passesInChildProcess([&] {
        std::optional<FileUserDefaults> suite;
        {
            DescriptorTableFull full;
            suite.emplace(home.path(), "app");
        }
        suite->set("new", 1);
        // Kept in memory, and never written in this run.
        return suite->value("new") == DefaultsValue(1) && !suite->value("kept") && suite->lastError() &&
               !suite->flush();
    }));
    EXPECT_EQ(contents(home.path()), before);
    EXPECT_EQ(FileUserDefaults(home.path(), "app").value("kept"), DefaultsValue("yes"));
}
