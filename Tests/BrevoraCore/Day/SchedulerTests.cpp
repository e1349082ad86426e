/*
 * Checks delayed work under a hand-driven clock and under real time. ManualScheduler runs work
 * inside advance() and moves its clock to each due time on the way. TaskScheduler waits in real
 * time and hands the work to a main executor, which in these tests runs it only when the test
 * thread pumps the queue. Both return a ScheduledWork handle, which can cancel the work but need
 * not be kept.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Day/MainExecutor.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Day/TaskScheduler.hpp"
#include "Tests/Doubles/QueuedMainExecutor.hpp"

using namespace brevora;
using namespace std::chrono_literals;

TEST(ScheduledWork, CancelSetsTheFlagFirstAndRunsItsHookOnce) {
    int runs = 0;
    std::shared_ptr<ScheduledWork> work;
    // The hook captures the variable by reference because the object does not exist yet. Its own
    // call to cancel() has to find the flag set already, or the hook would run again without end.
    work = std::make_shared<ScheduledWork>([&] {
        ++runs;
        EXPECT_TRUE(work->isCancelled());
        work->cancel();
    });
    work->cancel();
    work->cancel();
    EXPECT_EQ(runs, 1);
}

TEST(ManualScheduler, RunsDueWorkByDueTimeThenSchedulingOrder) {
    ManualScheduler scheduler(Date{100});
    std::vector<std::pair<std::string, double>> ran;
    auto record = [&](std::string name) {
        return [&, name] { ran.emplace_back(name, scheduler.now().secondsSinceReference); };
    };
    scheduler.after(5, record("first 5"));
    scheduler.after(5, record("second 5"));
    scheduler.after(3, record("3"));
    scheduler.after(10, record("at target"));
    scheduler.after(10.001, record("after target"));
    scheduler.advance(10);
    // Work sees the clock at its own due time, not at the target: 100 + 3 = 103 comes first, and
    // the target 110 is included.
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, double>>{
                       {"3", 103}, {"first 5", 105}, {"second 5", 105}, {"at target", 110}}));
    EXPECT_EQ(scheduler.now(), Date{110});
    scheduler.advance(0);
    EXPECT_EQ(ran.size(), 4u);
    scheduler.advance(1);
    EXPECT_EQ(ran.back().first, "after target");
    scheduler.advance(7.5);
    EXPECT_EQ(scheduler.now(), Date{118.5});
}

TEST(ManualScheduler, WorkScheduledOrCancelledWhileAdvancingCounts) {
    ManualScheduler scheduler(Date{0});
    std::vector<std::pair<std::string, double>> ran;
    std::shared_ptr<ScheduledWork> later;
    scheduler.after(5, [&] {
        ran.emplace_back("5", scheduler.now().secondsSinceReference);
        // Due at 5 + 1 = 6, inside the running advance, so it has to be picked up before the clock
        // moves on to 8.
        scheduler.after(1, [&] { ran.emplace_back("nested", scheduler.now().secondsSinceReference); });
        // later is filled only after this closure is made, which works because the closure holds
        // it by reference and runs in advance().
        later->cancel();
        scheduler.after(0, [&] { ran.emplace_back("zero", scheduler.now().secondsSinceReference); });
    });
    later = scheduler.after(7, [&] { ran.emplace_back("cancelled", 0); });
    auto dropped = scheduler.after(8, [&] { ran.emplace_back("dropped handle", scheduler.now().secondsSinceReference); });
    dropped.reset();
    scheduler.advance(10);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, double>>{{"5", 5}, {"zero", 5}, {"nested", 6}, {"dropped handle", 8}}));

    std::shared_ptr<ScheduledWork> orphan;
    {
        ManualScheduler gone(Date{0});
        orphan = gone.after(1, [] {});
    }
    // The handle outlives its scheduler, so cancelling must not reach back into it.
    orphan->cancel();
    EXPECT_TRUE(orphan->isCancelled());
}

TEST(TaskScheduler, RunsOnTheMainQueueAfterTheCallAndHonoursCancel) {
    auto main = std::make_shared<QueuedMainExecutor>();
    TaskScheduler scheduler(main);
    const auto before = Date::now();
    EXPECT_LE(std::abs(scheduler.now() - before), 1.0);

    bool zeroRan = false;
    auto zero = scheduler.after(0, [&] { zeroRan = true; });
    // Even a zero delay must not run the work inside after(); it waits for the queue to be pumped.
    EXPECT_FALSE(zeroRan);
    EXPECT_TRUE(main->runUntil([&] { return zeroRan; }, 5s));

    bool dropRan = false;
    scheduler.after(0.05, [&] { dropRan = true; }); // handle dropped at once
    EXPECT_TRUE(main->runUntil([&] { return dropRan; }, 5s));

    bool cancelledRan = false;
    auto cancelled = scheduler.after(0.2, [&] { cancelledRan = true; });
    cancelled->cancel();
    // The condition never holds, so the queue is pumped for the full 500 ms, well past the 200 ms
    // delay.
    main->runUntil([] { return false; }, 500ms);
    EXPECT_FALSE(cancelledRan);

    // Cancelled after the wait ended, before the main thread got to it.
    bool lateRan = false;
    auto late = scheduler.after(0, [&] { lateRan = true; });
    // Sleeping does not pump the queue: the delay ends but the work can't run yet, so the flag has
    // to be checked again just before running.
    std::this_thread::sleep_for(200ms);
    late->cancel();
    main->runPending();
    EXPECT_FALSE(lateRan);
}

TEST(TaskScheduler, ReleasesCancelledWorkOnTheMainThread) {
    // Work that holds an object of the main thread (a Qt object, say) must let go of it there.
    struct Witness {
        explicit Witness(std::shared_ptr<std::atomic<std::thread::id>> where) : releasedOn(std::move(where)) {}
        ~Witness() { *releasedOn = std::this_thread::get_id(); }
        std::shared_ptr<std::atomic<std::thread::id>> releasedOn;
    };
    auto main = std::make_shared<QueuedMainExecutor>();
    TaskScheduler scheduler(main);
    // A default thread id stands for no thread and marks the witness as not yet released.
    auto releasedOn = std::make_shared<std::atomic<std::thread::id>>();
    // The closure holds the only reference to the witness, so the witness dies exactly when the
    // scheduler lets go of the work. Keeping handle alive shows that cancelling is enough for
    // that.
    auto handle = scheduler.after(0.05, [witness = std::make_shared<Witness>(releasedOn)] {});
    handle->cancel();
    EXPECT_TRUE(main->runUntil([&] { return releasedOn->load() != std::thread::id(); }, 5s));
    EXPECT_EQ(releasedOn->load(), std::this_thread::get_id());
}
