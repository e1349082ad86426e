/*
 * Checks with a real pipe that a watch calls back from the event loop while input is unread, and
 * no more once it is destroyed.
 */
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include "Brevora/Services/SocketNotifierWatch.hpp"

using namespace brevora;

TEST(SocketNotifierWatch, TellsWhileInputIsLeftAndStopsWithTheWatch) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    int told = 0;
    auto watch = socketNotifierWatches()(pipe[0], [&] { ++told; });
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);

    ASSERT_EQ(::write(pipe[1], "x", 1), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return told >= 1; }, 2000));
    // Unread input is told again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return told >= 2; }, 2000));

    // The byte is still unread here, so only the end of the watch can explain the silence.
    watch.reset();
    const int before = told;
    QTest::qWait(50);
    EXPECT_EQ(told, before);
    ::close(pipe[0]);
    ::close(pipe[1]);
}
