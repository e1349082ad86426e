/*
 * Plays a frame clock on a manual scheduler, where advancing the time delivers the frames that
 * fall due, sixty a second, but only while the clock runs.
 */
#include <memory>

#include <gtest/gtest.h>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "Brevora/Kit/FrameClock.hpp"

namespace brevora {
namespace {

TEST(FrameClockTests, AStagedClockPlaysTheFramesThatFallDueWhileItRuns) {
    auto wall = std::make_shared<ManualScheduler>(Date{1000});
    FrameClock clock(wall, FrameClock::Mode::staged);
    int seen = 0;
    QObject::connect(&clock, &FrameClock::frame, [&] { ++seen; });
    wall->advance(1);
    EXPECT_EQ(seen, 0);
    clock.setRunning(true);
    // Starting twice must not double the frames.
    clock.setRunning(true);
    // The tiny extra keeps rounding from leaving the sixtieth frame just out of reach.
    wall->advance(1 + 1e-9);
    EXPECT_EQ(seen, 60);
    EXPECT_EQ(clock.frames(), 60);
    clock.setRunning(false);
    wall->advance(1);
    EXPECT_EQ(seen, 60);
    EXPECT_EQ(clock.now(), (Date{1003 + 1e-9}));
}

TEST(FrameClockTests, AFrameMayStopTheClock) {
    auto wall = std::make_shared<ManualScheduler>(Date{0});
    FrameClock clock(wall, FrameClock::Mode::staged);
    QObject::connect(&clock, &FrameClock::frame, [&] {
        // Stopped from inside its own signal, the clock must drop the frames still due in that
        // second.
        if (clock.frames() == 3) clock.setRunning(false);
    });
    clock.setRunning(true);
    wall->advance(1);
    EXPECT_EQ(clock.frames(), 3);
    EXPECT_FALSE(clock.isRunning());
}

} // namespace
} // namespace brevora
