/*
 * Feeds one throttle a timed series of messages and checks which are written and how many withheld
 * ones each line reports.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Support/LogThrottle.hpp"

using namespace brevora;

TEST(LogThrottle, WritesOneLineOfAKindAnIntervalAndCountsWhatItHeldBack) {
    LogThrottle throttle(60);
    const struct {
        const char* kind;
        double at;
        std::optional<std::string> written;
    } steps[] = {
        {"claude stop", 0, "claude stop"},
        {"claude stop", 1, std::nullopt},
        {"claude promptSubmitted", 1, "claude promptSubmitted"},
        {"claude stop", 59.9, std::nullopt},
        {"claude stop", 60, "claude stop (and 2 more since the last line)"},
        {"claude stop", 61, std::nullopt},
        {"claude stop", 30, "claude stop (and 1 more since the last line)"},
        {"claude stop", 200, "claude stop"},
        {"claude promptSubmitted", 200, "claude promptSubmitted"},
    };
    // The steps share state, so their order matters: 1 and 59.9 are held back, and 60 completes
    // the interval and reports 2. Going back to 30 writes at once, counting the call at 61.
    for (const auto& step : steps)
        EXPECT_EQ(throttle.pass(step.kind, Date{step.at}), step.written) << step.kind << " at " << step.at;
}
