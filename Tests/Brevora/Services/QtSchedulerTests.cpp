#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Brevora/Services/QtScheduler.hpp"

using namespace brevora;

namespace {

// A boot clock the test moves by hand: Qt's timers keep their own time, so a jump of this clock is a suspend.
struct StagedBootClock {
    std::shared_ptr<double> seconds = std::make_shared<double>(0);
    std::function<TimeInterval()> reader() const {
        return [seconds = seconds] { return *seconds; };
    }
};

// Lets the event loop run briefly: time enough for a timer of zero, never for one of seconds.
void turn() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(QtScheduler, RunsWaitsByDueTimeThenInTheOrderAskedNeverInsideTheCall) {
    StagedBootClock boot;
    QtScheduler scheduler(boot.reader());
    std::vector<std::string> ran;
    scheduler.after(0.02, [&] { ran.push_back("a"); });
    scheduler.after(0.01, [&] { ran.push_back("b"); });
    scheduler.after(0.01, [&] { ran.push_back("c"); });
    scheduler.after(0, [&] {
        ran.push_back("d");
        // Asked for while waits run: a later turn's, yet due before the others.
        scheduler.after(0, [&] { ran.push_back("e"); });
    });
    EXPECT_TRUE(ran.empty());
    turn();
    EXPECT_EQ(ran, (std::vector<std::string>{"d", "e"}));
    *boot.seconds = 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 5; }, 5000));
    EXPECT_EQ(ran, (std::vector<std::string>{"d", "e", "b", "c", "a"}));
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST(QtScheduler, ACancelBeforeTheWaitEndsDropsTheWorkAtOnceAndOneAfterItDoesNothing) {
    StagedBootClock boot;
    auto scheduler = std::make_unique<QtScheduler>(boot.reader());
    std::vector<std::string> ran;
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = held;
    auto dropped = scheduler->after(1, [&ran, held = std::move(held)] { ran.push_back("dropped"); });
    dropped->cancel();
    EXPECT_TRUE(watched.expired()) << "what the work holds goes with the cancel";

    std::shared_ptr<ScheduledWork> second;
    auto first = scheduler->after(1, [&] {
        ran.push_back("first");
        second->cancel(); // due at the same moment, cancelled by the work before it
    });
    second = scheduler->after(1, [&] { ran.push_back("second"); });
    auto third = scheduler->after(1, [&] { ran.push_back("third"); });
    *boot.seconds = 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 5000));
    first->cancel();
    third->cancel();
    turn();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));

    auto orphan = scheduler->after(1, [&] { ran.push_back("orphan"); });
    scheduler.reset();
    orphan->cancel();
    turn();
    EXPECT_EQ(ran.size(), 2u);
}

TEST(QtScheduler, AWaitSpanningASuspendRunsAtWakeAndOneStillRunningKeepsWhatIsLeft) {
    StagedBootClock boot;
    QtScheduler scheduler(boot.reader());
    std::vector<std::string> ran;
    scheduler.after(10, [&] { ran.push_back("ten"); });
    scheduler.after(20, [&] { ran.push_back("twenty"); });
    turn();
    *boot.seconds = 12; // asleep for 12 s: Qt's timer still counts its 10 s from before
    turn();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the wake is told";
    scheduler.systemDidWake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 5000));
    turn();
    EXPECT_EQ(ran, std::vector<std::string>{"ten"});
    *boot.seconds = 19.9;
    scheduler.systemDidWake();
    turn();
    EXPECT_EQ(ran, std::vector<std::string>{"ten"}) << "early by a tenth of a second";
    *boot.seconds = 20;
    scheduler.systemDidWake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 5000));
    EXPECT_EQ(ran.back(), "twenty");
}

TEST(QtScheduler, AfterAWakeTheRestOfAWaitRunsOnTheBootClock) {
    // The real clock's passing plus the staged suspends.
    const auto start = std::chrono::steady_clock::now();
    auto slept = std::make_shared<double>(0);
    const auto bootClock = [start, slept] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() + *slept;
    };
    QtScheduler scheduler(bootClock);
    std::optional<double> ranAt;
    scheduler.after(30, [&] { ranAt = bootClock(); });
    *slept = 29.8;
    scheduler.systemDidWake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranAt.has_value(); }, 5000)) << "armed for the 0.2 s left";
    EXPECT_GE(*ranAt, 30.0);
}
