/*
 * Checks the two timed halves of a second start on a hand-driven clock: SecondCopyGiveWay, which
 * tells and then exits, and SecondCopyTakeOver, which waits for the old copy to go and then
 * launches or gives way. Most callbacks append a step with the clock's time, so that order, time
 * and number of runs are compared as text. No real waiting is needed, since advance() moves the
 * clock.
 */
#include "Brevora/Shell/SecondCopyGiveWay.hpp"
#include "Brevora/Shell/SecondCopyTakeOver.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Day/ManualScheduler.hpp"

using namespace brevora;

TEST(SecondCopyGiveWay, SendsOnceAfterTheLastScheduleAndExitsAFifthOfASecondLater) {
    ManualScheduler clock(Date{0});
    std::vector<std::string> steps;
    SecondCopyGiveWay giveWay(
        clock, [&] { steps.push_back("tell at " + std::to_string(clock.now().secondsSinceReference)); },
        [&] { steps.push_back("exit at " + std::to_string(clock.now().secondsSinceReference)); });
    giveWay.schedule(0.3);
    clock.advance(0.2);
    giveWay.schedule(0.3); // replaces the first: nothing at 0.3
    clock.advance(0.2);
    EXPECT_TRUE(steps.empty());
    clock.advance(0.1);
    // The second schedule was made at 0.2, so the tell fell due at 0.5 and has already run; this
    // send and the schedule after it must not add another. The exit follows at 0.5 + 0.2 = 0.7.
    giveWay.send();
    giveWay.schedule(0.3);
    clock.advance(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"tell at 0.500000", "exit at 0.700000"}));
    EXPECT_TRUE(giveWay.sent());
}

TEST(SecondCopyGiveWay, NothingRunsOnceItIsGone) {
    ManualScheduler clock(Date{0});
    int calls = 0;
    {
        SecondCopyGiveWay giveWay(clock, [&] { ++calls; }, [&] { ++calls; });
        giveWay.schedule(0.3);
    }
    clock.advance(1);
    EXPECT_EQ(calls, 0);
}

namespace {

struct TakeOverRun {
    ManualScheduler clock{Date{0}};
    double goneAt = 1e9; // when the old copy has gone
    std::vector<std::string> steps;
    // Declared last, since its callbacks use the clock, goneAt and steps above. They hold `this`,
    // so a run must stay where it was made.
    SecondCopyTakeOver takeOver{clock,
                                {[this] { return clock.now().secondsSinceReference >= goneAt; },
                                 [this] { steps.push_back("launch at " + std::to_string(clock.now().secondsSinceReference)); },
                                 [this] { steps.push_back("give way at " + std::to_string(clock.now().secondsSinceReference)); }}};
};

} // namespace

TEST(SecondCopyTakeOver, LaunchesOnceTheOldCopyQuitsWithinFiveSeconds) {
    TakeOverRun run;
    run.goneAt = 1.25;
    run.takeOver.start();
    run.clock.advance(10);
    // Gone at 1.25 is noticed at the next look, at 1.3.
    EXPECT_EQ(run.steps, std::vector<std::string>{"launch at 1.300000"});
}

TEST(SecondCopyTakeOver, GivesWayToACopyThatRefusesToQuit) {
    TakeOverRun run;
    run.takeOver.start();
    run.clock.advance(4.9);
    EXPECT_TRUE(run.steps.empty());
    run.clock.advance(5);
    EXPECT_EQ(run.steps, std::vector<std::string>{"give way at 5.000000"});
}

TEST(SecondCopyTakeOver, AnOldCopyAlreadyGoneLaunchesAtOnce) {
    TakeOverRun run;
    run.goneAt = 0;
    run.takeOver.start();
    EXPECT_EQ(run.steps, std::vector<std::string>{"launch at 0.000000"});
    run.clock.advance(10);
    EXPECT_EQ(run.steps.size(), 1u);
}
