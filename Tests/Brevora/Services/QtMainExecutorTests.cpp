/*
 * Checks that posted work waits for the Qt event loop, runs on the main thread in posting order,
 * and is dropped when its executor is destroyed. The tests run the loop themselves, and the last
 * one drives a scheduler through the executor.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

#include "Brevora/Services/QtMainExecutor.hpp"
#include "BrevoraCore/Day/TaskScheduler.hpp"

using namespace brevora;

TEST(QtMainExecutor, RunsPostedWorkLaterOnTheMainThreadInOrder) {
    QtMainExecutor executor;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    executor.post([&] { ran.push_back(1); });
    std::thread poster([&] {
        executor.post([&] {
            ran.push_back(2);
            threads.push_back(std::this_thread::get_id());
        });
    });
    // Joining first fixes the order: 2 is posted after 1 and before any event is processed.
    poster.join();
    EXPECT_TRUE(ran.empty()) << "never inside post";

    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST(QtMainExecutor, WorkRunsInsideANestedLoopAndDiesWithTheExecutor) {
    auto executor = std::make_unique<QtMainExecutor>();
    bool ranNested = false;
    QEventLoop nested; // as a menu's or a dialog's
    // Posts from inside the nested loop, so that loop has to run the work.
    QTimer::singleShot(0, [&] { executor->post([&] { ranNested = true, nested.quit(); }); });
    // Ends the loop if the work does not run, so the test fails instead of hanging.
    QTimer::singleShot(5000, &nested, &QEventLoop::quit);
    nested.exec();
    EXPECT_TRUE(ranNested);

    bool ranAfter = false;
    executor->post([&] { ranAfter = true; });
    executor.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranAfter);
}

TEST(QtMainExecutor, DrivesTheRealTimeScheduler) {
    auto executor = std::make_shared<QtMainExecutor>();
    TaskScheduler scheduler(executor);
    std::vector<int> fired;
    QEventLoop loop;
    // Each delay waits on a thread of its own, so on a loaded machine the two may arrive in either order.
    const auto fire = [&](int mark) {
        fired.push_back(mark);
        if (fired.size() == 2) loop.quit();
    };
    scheduler.after(0.05, [&] { fire(2); });
    scheduler.after(0.0, [&] { fire(1); });
    // Due before the 0.05 task, so if cancelling failed, 9 would normally take one of the two
    // places.
    scheduler.after(0.02, [&] { fire(9); })->cancel();
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}
