#pragma once

#include <string>
#include <vector>

#include "BrevoraCore/Support/Log.hpp"

namespace brevora::testing {

// Captures the log's lines, with their levels, for the life of the value.
struct LogLines {
    struct Line {
        Log::Level level;
        std::string text;
        friend bool operator==(const Line&, const Line&) = default;
    };
    std::vector<Line> captured;

    LogLines() {
        Log::setSink([this](Log::Level level, const std::string& line) { captured.push_back({level, line}); });
    }
    ~LogLines() { Log::setSink({}); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // The texts alone, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        for (const auto& line : captured) texts.push_back(line.text);
        return texts;
    }
};

} // namespace brevora::testing
