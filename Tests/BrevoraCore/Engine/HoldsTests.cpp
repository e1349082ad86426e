/*
 * Checks which reason, if any, holds things back at a given moment, and how long a microphone
 * holder counts as a call. Holds::hold weighs the desk signals, the pause and the schedule in a
 * fixed order and returns the first that applies. The map of microphone records is passed by
 * reference and carries first-seen times from one call to the next, so the order of calls matters
 * in the tests that reuse it.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Holds.hpp"
#include "BrevoraCore/Engine/MicRule.hpp"
#include "EngineFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

struct HoldCase {
    const char* name;
    MacSignals desk;
    bool paused;
    std::optional<HoldKind> expected;
};

MacSignals locked() {
    MacSignals desk;
    desk.screenLocked = true;
    return desk;
}

MacSignals idle(double seconds) {
    MacSignals desk;
    desk.idleSeconds = seconds;
    return desk;
}

// Locked, modal and idle at once, so the result shows which of the three is looked at first.
MacSignals modalAndAway() {
    MacSignals desk = locked();
    desk.modalWindow = true;
    desk.idleSeconds = 600;
    return desk;
}

MacSignals offConsole() {
    MacSignals desk;
    desk.onConsole = false;
    return desk;
}

} // namespace

TEST(Holds, TheFirstThatAppliesInOrder) {
    const Date at = clock(engineToday, 10);
    const HoldCase cases[] = {
        {"paused over locked", locked(), true, HoldKind::paused},
        {"modal over locked", modalAndAway(), false, HoldKind::modal},
        {"locked", locked(), false, HoldKind::locked},
        {"switched away from the console", offConsole(), false, HoldKind::locked},
        {"idle exactly 30 s is not away", idle(30), false, std::nullopt},
        {"idle 30.5 s is away", idle(30.5), false, HoldKind::away},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = engineSettings();
        if (c.paused) settings.user.pausedUntil = at + 60;
        std::map<std::string, Date> mic;
        // A schedule flag of true keeps the schedule from holding, and a fresh microphone map
        // keeps earlier rows out, so the result rests on the desk and the pause.
        EXPECT_EQ(Holds::hold(at, c.desk, settings, true, mic, false), c.expected);
    }
}

TEST(Holds, TheScheduleFlagOrTheScheduleItself) {
    const auto settings = engineSettings();
    std::map<std::string, Date> mic;
    const MacSignals calm;
    // A given flag overrides the clock both ways: false holds at 10, inside the schedule, and true
    // lets 20 pass, outside it. Without a flag the schedule in the settings decides.
    EXPECT_EQ(Holds::hold(clock(engineToday, 10), calm, settings, false, mic, false), HoldKind::schedule);
    EXPECT_EQ(Holds::hold(clock(engineToday, 20), calm, settings, true, mic, false), std::nullopt);
    EXPECT_EQ(Holds::hold(clock(engineToday, 20), calm, settings, std::nullopt, mic, false), HoldKind::schedule);
    EXPECT_EQ(Holds::hold(clock(engineToday, 10), calm, settings, std::nullopt, mic, false), std::nullopt);
}

TEST(Holds, ADebugOverrideHoldsOnlyForAPauseAModalWindowOrALock) {
    auto settings = engineSettings();
    std::map<std::string, Date> mic;
    MacSignals desk = idle(600);
    // Idle time, a call, the late hour and a false schedule flag would each be a reason to hold,
    // yet the override passes over them.
    desk.micCaptures = {{"us.zoom.xos", true}};
    const Date night = clock(engineToday, 23);
    EXPECT_EQ(Holds::hold(night, desk, settings, false, mic, true), std::nullopt);
    EXPECT_EQ(Holds::hold(night, locked(), settings, false, mic, true), HoldKind::locked);
    settings.user.pausedUntil = night + 1;
    EXPECT_EQ(Holds::hold(night, desk, settings, false, mic, true), HoldKind::paused);
    EXPECT_TRUE(mic.contains("us.zoom.xos")) << "the microphone records are kept all the same";
}

TEST(MicRule, AnAlwaysOnHolderStopsCountingAfterFourHours) {
    std::map<std::string, Date> mic;
    const Date start = clock(engineToday, 9);
    const std::vector<MicCapture> dictation{{"pid:77", false}};
    EXPECT_TRUE(MicRule::onCall(dictation, mic, start));
    // 3 h 59 min still counts, and exactly 4 h no longer does. The age runs from the first
    // sighting, so later calls must leave the stored time alone.
    EXPECT_TRUE(MicRule::onCall(dictation, mic, start + (3 * 60 + 59) * 60));
    EXPECT_FALSE(MicRule::onCall(dictation, mic, start + 4 * 3600));
    EXPECT_EQ(mic.at("pid:77"), start);

    // A call application always counts, in whatever place of the list.
    const std::vector<MicCapture> withCall{{"pid:77", false}, {"us.zoom.xos", true}};
    EXPECT_TRUE(MicRule::onCall(withCall, mic, start + 5 * 3600));

    // Let go and seen again: its four hours start afresh.
    EXPECT_FALSE(MicRule::onCall({}, mic, start + 6 * 3600));
    // A holder missing from the list loses its record. If the old start stayed, the next sighting
    // would already be past four hours and would not count.
    EXPECT_TRUE(mic.empty());
    EXPECT_TRUE(MicRule::onCall(dictation, mic, start + 6 * 3600 + 1));
    EXPECT_EQ(mic.at("pid:77"), start + 6 * 3600 + 1);
}
