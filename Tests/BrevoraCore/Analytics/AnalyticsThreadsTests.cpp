#include "AnalyticsClientSupport.hpp"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace brevora;
using namespace brevora::testing;

// The erase against the queue file's writer, on real threads and a real clock: captures keep the writer busy
// with a delay shortened to a millisecond, then sharing goes off while writes may be in progress. A save that
// was under way must never bring the file back after the deletion.
TEST(AnalyticsThreads, AnEraseIsNeverUndoneByAWriteInProgress) {
    ClientWorld world;
    auto setup = world.setup(true, false);
    setup.writerClock = nullptr;
    setup.writerDelay = 0.001;
    auto client = Analytics::make(setup);
    const auto event = AnalyticsEvent::paused(AnalyticsEvent::PauseLength::hour);

    for (int round = 0; round < 40; ++round) {
        client->setEnabled(true);
        for (int capture = 0; capture < 30; ++capture) {
            client->capture(event);
            // Snapshots are read on the main thread: serve them while the captures go on.
            world.main->runPending();
            if (capture % 10 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        client->setEnabled(false);
        ASSERT_TRUE(world.settle(*client)) << round;
        EXPECT_FALSE(std::filesystem::exists(world.layout.analyticsQueue())) << round;
    }

    // Stays absent: nothing left in flight writes it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    world.main->runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    world.main->runPending();
    EXPECT_FALSE(std::filesystem::exists(world.layout.analyticsQueue()));
    EXPECT_TRUE(client->queue().empty());
}
