#include <string>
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
    Log::setSink(nullptr);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, Log::Level::error);
    EXPECT_EQ(lines[0].second, "Couldn't save state.json: No space left on device ");
    EXPECT_EQ(lines[1].first, Log::Level::info);

    // With the sink gone the line goes to the system log, which must not fail without a log daemon.
    Log::error("system log reached");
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
