#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Store/FileLayout.hpp"
#include "Tests/Support/StoreTestSupport.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

EngineState largeState(char fill) {
    auto state = EngineState::fresh();
    for (int i = 0; i < 64; ++i) state.micOnSince[std::to_string(i) + std::string(1000, fill)] = Date{double(i)};
    return state;
}

std::string envelopeText(const EngineState& state) {
    return R"({"schemaVersion":1,"value":)" + nlohmann::json(state).dump() + "}";
}

void expectOnlyTheStateAndItsTemporaryFiles(const std::set<std::string>& entries) {
    for (const auto& name : entries) {
        if (name != "state.json") {
            EXPECT_TRUE(name.starts_with(".state.json.") && name.ends_with(".tmp")) << name;
        }
    }
}

// Runs `save` in a child that the file size limit kills with SIGXFSZ once `limit` bytes of a file are
// written: a kill in the middle of a write at a chosen byte, whatever the machine's speed.
void saveKilledAt(const FileLayout& layout, const EngineState& state, rlim_t limit) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit size{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(2);
        try {
            layout.stateStore().save(state);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "limit " << limit << ", status " << status;
}

} // namespace

// A writer killed in the middle of writing its temporary file leaves the old file whole, and the next start
// removes what it wrote.
TEST(InterruptedWrite, AWriterKilledMidWriteLeavesTheOldFileWhole) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    const auto first = largeState('a');
    const auto second = largeState('b');
    layout.stateStore().save(first);
    const auto firstText = readFile(layout.state());
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{firstText.size() / 2}, rlim_t{firstText.size() - 1}}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        saveKilledAt(layout, second, limit);
        EXPECT_EQ(readFile(layout.state()), firstText);
        const auto entries = entryNames(layout.root());
        ASSERT_EQ(entries.size(), 2u);
        expectOnlyTheStateAndItsTemporaryFiles(entries);
        layout.removeTemporaryFiles();
        EXPECT_EQ(entryNames(layout.root()), std::set<std::string>{"state.json"});
    }
    const auto loaded = layout.stateStore().load(Date::now());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == first);
}

// A writer killed at any moment leaves the whole old file or the whole new one, and the next start removes
// the temporary files it left.
TEST(InterruptedWrite, KillingTheWriterNeverLeavesATornFile) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    const auto first = largeState('a');
    const auto second = largeState('b');
    const auto firstText = envelopeText(first);
    const auto secondText = envelopeText(second);

    // Kill moments are spread over a few saves, however fast this machine's disk syncs.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) layout.stateStore().save(first);
    const auto saveTime = (std::chrono::steady_clock::now() - start) / 3;
    // The kill moments are drawn at random; a failure names the seed, and BREVORA_TEST_SEED replays it.
    const char* replay = std::getenv("BREVORA_TEST_SEED");
    const auto seed = replay ? static_cast<std::uint32_t>(std::strtoul(replay, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> delay(0, std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 4);

    int roundsWithLeftovers = 0;
    int changes = 0;
    std::string previousText = firstText;
    for (int round = 0; round < 100; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            try {
                // The kill moments count from the end of one whole save, so that a child slowed by a loaded
                // machine still changes the file before it can be killed.
                layout.stateStore().save(second);
                const char byte = 1;
                if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
                for (bool odd = true;; odd = !odd) layout.stateStore().save(odd ? first : second);
            } catch (...) {
            }
            ::_exit(1);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own in round " << round;

        const auto text = readFile(layout.state());
        ASSERT_TRUE(text == firstText || text == secondText)
            << "torn file in round " << round << ", " << text.size() << " bytes";
        changes += text != previousText;
        previousText = text;
        const auto entries = entryNames(layout.root());
        roundsWithLeftovers += entries.size() > 1;
        expectOnlyTheStateAndItsTemporaryFiles(entries);
        layout.removeTemporaryFiles();
    }
    // Kills landed between whole writes too. How many landed inside a write depends on how long this disk
    // takes to sync, so that count is only recorded: the test above kills mid-write at chosen bytes.
    EXPECT_GT(changes, 0);

    const auto loaded = layout.stateStore().load(Date::now());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == first || *loaded == second);
    EXPECT_EQ(entryNames(layout.root()), std::set<std::string>{"state.json"});
    RecordProperty("roundsWithLeftovers", roundsWithLeftovers);
    RecordProperty("changes", changes);
}
