/*
 * Drives a frame clock from a hand-moved scheduler and checks that frames come just while some
 * demand holds the clock. A demand takes hold with want and lets go by release, by wanting a null
 * clock or by being destroyed; the clock stops once none is left.
 */
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"

namespace brevora {
namespace {

TEST(FrameClockTests, AStagedClockPlaysTheFramesThatFallDueWhileItRuns) {
    auto wall = std::make_shared<ManualScheduler>(Date{1000});
    auto clock = std::make_shared<FrameClock>(wall, FrameClock::Mode::staged);
    int seen = 0;
    QObject::connect(clock.get(), &FrameClock::frame, [&] { ++seen; });
    wall->advance(1);
    EXPECT_EQ(seen, 0);
    FrameDemand demand;
    demand.want(clock);
    // Wanting the same clock twice counts once, so the single release below is enough to stop it.
    demand.want(clock);
    // The extra nanosecond keeps the frame due at the full second inside this step despite
    // rounding, so the count is a firm 60.
    wall->advance(1 + 1e-9);
    EXPECT_EQ(seen, 60);
    EXPECT_EQ(clock->frames(), 60);
    demand.release();
    wall->advance(1);
    EXPECT_EQ(seen, 60);
    EXPECT_EQ(clock->now(), (Date{1003 + 1e-9}));
}

TEST(FrameClockTests, AFrameMayLetGoOfTheClock) {
    auto wall = std::make_shared<ManualScheduler>(Date{0});
    auto clock = std::make_shared<FrameClock>(wall, FrameClock::Mode::staged);
    FrameDemand demand;
    QObject::connect(clock.get(), &FrameClock::frame, [&] {
        // The release happens inside the clock's own signal, and the rest of the second must then
        // bring no fourth frame.
        if (clock->frames() == 3) demand.release();
    });
    demand.want(clock);
    wall->advance(1);
    EXPECT_EQ(clock->frames(), 3);
    EXPECT_FALSE(clock->isRunning());
}

TEST(FrameClockTests, TheClockRunsUntilTheLastDemandHasGoneHoweverItGoes) {
    auto wall = std::make_shared<ManualScheduler>(Date{0});
    auto clock = std::make_shared<FrameClock>(wall, FrameClock::Mode::live);
    std::optional<FrameDemand> view;
    FrameDemand fade;
    view.emplace();
    view->want(clock);
    fade.want(clock);
    fade.release();
    fade.release();
    EXPECT_TRUE(clock->isRunning()) << "a second release by the same demand takes nothing from another";
    fade.want(clock);
    view.reset();
    EXPECT_TRUE(clock->isRunning());
    fade.want(nullptr);
    EXPECT_FALSE(clock->isRunning()) << "the last demand moved elsewhere";
    view.emplace();
    view->want(clock);
    view.reset();
    EXPECT_FALSE(clock->isRunning()) << "a demand gone with its view lets go";
}

} // namespace
} // namespace brevora
