/*
 * Drives a copy's progress watcher by hand. A manual clock decides when time passes, and each
 * measurement the watcher asks for waits in a list until the test answers it with a size. The
 * tests follow that loop of asking, answering and waiting, and check which fractions reach the
 * callback.
 */
#include "Brevora/Install/CopyProgress.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Day/ManualScheduler.hpp"

using namespace brevora;

namespace {

// Measurements answer only when the test says so, as a worker would later.
struct Measurements {
    // Answered callbacks stay in the list, so its size counts the measurements asked for so far.
    std::vector<std::function<void(std::int64_t)>> pending;
    CopyProgress::Measure measure() {
        return [this](std::function<void(std::int64_t)> measured) { pending.push_back(std::move(measured)); };
    }
};

} // namespace

TEST(CopyProgress, MeasuresAgainATenthOfASecondAfterEachMeasurementAndCapsAtOne) {
    ManualScheduler clock(Date{0});
    Measurements measurements;
    std::vector<double> shown;
    CopyProgress watcher(clock, measurements.measure(), 200, [&](double f) { shown.push_back(f); });
    watcher.start();
    ASSERT_EQ(measurements.pending.size(), 1u);
    // 50 of 200 is shown as 0.25, and the wait of a tenth of a second begins with this answer.
    measurements.pending[0](50);
    clock.advance(0.05);
    EXPECT_EQ(measurements.pending.size(), 1u);
    clock.advance(0.05);
    ASSERT_EQ(measurements.pending.size(), 2u);
    // 260 of 200 would be 1.3, which is shown as 1.
    measurements.pending[1](260); // the staging folder also holds the old tree's leftovers
    EXPECT_EQ(shown, (std::vector<double>{0.25, 1.0}));
}

TEST(CopyProgress, AMeasurementEndingAfterCancelIsNotShown) {
    ManualScheduler clock(Date{0});
    Measurements measurements;
    std::vector<double> shown;
    CopyProgress watcher(clock, measurements.measure(), 100, [&](double f) { shown.push_back(f); });
    watcher.start();
    watcher.cancel();
    // Already asked for before the cancel, so it still answers; it must neither show nor ask
    // again.
    measurements.pending[0](40);
    clock.advance(1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(measurements.pending.size(), 1u);
}

TEST(CopyProgress, AnEmptyTreeShowsNothingWhileCopying) {
    ManualScheduler clock(Date{0});
    Measurements measurements;
    std::vector<double> shown;
    CopyProgress watcher(clock, measurements.measure(), 0, [&](double f) { shown.push_back(f); });
    watcher.start();
    // A total of 0 has no fraction to show, yet the measuring goes on.
    measurements.pending[0](0);
    clock.advance(0.1);
    measurements.pending[1](0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(measurements.pending.size(), 2u);
}
