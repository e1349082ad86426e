#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Support/Log.hpp"

using namespace brevora;

TEST(Log, WritesOneShortLinePerMessage) {
    std::vector<std::pair<Log::Level, std::string>> lines;
    Log::setSink([&](Log::Level level, const std::string& line) { lines.emplace_back(level, line); });
    Log::error("Couldn't save state.json:\nNo space left on device\r");
    Log::info("Hook socket ready");
    Log::warning("no terminal");
    Log::notice("no screen saver");
    Log::setSink(nullptr);

    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].first, Log::Level::error);
    EXPECT_EQ(lines[0].second, "Couldn't save state.json: No space left on device ");
    EXPECT_EQ(lines[1].first, Log::Level::info);
    EXPECT_EQ(lines[2].first, Log::Level::warning);
    EXPECT_EQ(lines[3].first, Log::Level::notice);

    // With the sink gone the line goes to the system log, which must not fail without a log daemon.
    Log::error("system log reached");
    Log::warning("system log reached");
    Log::notice("system log reached");
}

TEST(Log, CapsTheLengthWithoutSplittingACharacter) {
    const std::string ascii(Log::maximumLineLength + 50, 'a');
    EXPECT_EQ(Log::oneLine(ascii).size(), Log::maximumLineLength);

    // "é" is two bytes; one byte short of the cap, the last one would straddle it and is dropped whole.
    std::string accented(Log::maximumLineLength - 1, 'a');
    accented += "\xC3\xA9tail";
    const auto line = Log::oneLine(accented);
    EXPECT_EQ(line, std::string(Log::maximumLineLength - 1, 'a'));
    EXPECT_EQ(Log::oneLine("tab\there"), "tab here");
}

TEST(Log, ASinkMayLogAndSetSinksItself) {
    std::vector<std::string> lines;
    Log::setSink([&](Log::Level, const std::string& line) {
        lines.push_back(line);
        if (lines.size() == 1) Log::info("from the sink");
    });
    // Run apart, so a sink called under the log's own lock shows as a wait that never ends.
    auto finished = std::make_shared<std::promise<void>>();
    std::thread([finished] {
        Log::error("first");
        finished->set_value();
    }).detach();
    ASSERT_EQ(finished->get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "from the sink"}));
    Log::setSink([](Log::Level, const std::string&) { Log::setSink(nullptr); });
    Log::info("clears the sink");
    Log::setSink(nullptr);
}
