#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Store/FileLayout.hpp"
#include "Support/StoreTestSupport.hpp"
#include "Support/TemporaryDirectory.hpp"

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

} // namespace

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
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
            try {
                for (bool odd = false;; odd = !odd) layout.stateStore().save(odd ? first : second);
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
        // Only "state.json" and its own temporary files ever appear.
        for (const auto& name : entries) {
            if (name != "state.json") {
                EXPECT_TRUE(name.starts_with(".state.json.") && name.ends_with(".tmp")) << name;
            }
        }
        layout.removeTemporaryFiles();
    }
    // Both kinds of moment were hit: between writes and in the middle of one.
    EXPECT_GT(changes, 0);
    EXPECT_GT(roundsWithLeftovers, 0);

    const auto loaded = layout.stateStore().load(Date::now());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == first || *loaded == second);
    EXPECT_EQ(entryNames(layout.root()), std::set<std::string>{"state.json"});
    RecordProperty("roundsWithLeftovers", roundsWithLeftovers);
    RecordProperty("changes", changes);
}
