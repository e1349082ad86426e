/*
 * Checks how the end of a session reaches the application. SessionEndSignals turns a terminating
 * signal of the process, or logind's PrepareForShutdown, into Qt signals that arrive through the
 * event loop, so the tests wait on spy counts. The last test stands apart: it checks that
 * AppModelSignals passes a model's changes on as Qt signals until it is destroyed.
 */
#include <csignal>
#include <memory>

#include <gtest/gtest.h>

#include "Tests/Brevora/Model/AppModelHarness.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"

#include "Brevora/Model/AppModelSignals.hpp"
#include "Brevora/Services/SessionEndSignals.hpp"

#include <QSignalSpy>
#include <QTest>

using namespace brevora;
using namespace brevora::testing;

// logind on a private system bus.
class SessionEndSignalsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        systemBus = std::make_unique<PrivateBus>();
        logind = BusMock::fromTemplate(*systemBus, "logind");
    }
    static void TearDownTestSuite() {
        logind.reset();
        systemBus.reset();
    }

    static inline std::unique_ptr<PrivateBus> systemBus;
    static inline std::unique_ptr<BusMock> logind;
};

TEST_F(SessionEndSignalsTest, ATerminatingSignalEndsTheSessionAndAsksToQuit) {
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        // A new object for each signal number, so that its spies count from zero.
        SessionEndSignals ending(systemBus->connection());
        QSignalSpy sessionEnding(&ending, &SessionEndSignals::sessionEnding);
        QSignalSpy quitRequested(&ending, &SessionEndSignals::quitRequested);
        // The signal goes to the test process itself and its default action would end it, so
        // ending must exist before this line.
        ASSERT_EQ(std::raise(number), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return quitRequested.count() == 1; })) << number;
        EXPECT_EQ(sessionEnding.count(), 1) << number;
    }
}

TEST_F(SessionEndSignalsTest, OnlyAShutDownThatBeginsEndsTheSession) {
    SessionEndSignals ending(systemBus->connection());
    QSignalSpy sessionEnding(&ending, &SessionEndSignals::sessionEnding);
    QSignalSpy quitRequested(&ending, &SessionEndSignals::quitRequested);
    // Signals of one sender arrive in order: the second is in once the first has been handled.
    logind->emitSignal("org.freedesktop.login1.Manager", "PrepareForShutdown", "b", {false});
    // Were the false before it taken for a shutdown too, the count would end at 2.
    logind->emitSignal("org.freedesktop.login1.Manager", "PrepareForShutdown", "b", {true});
    ASSERT_TRUE(QTest::qWaitFor([&] { return sessionEnding.count() == 1; }));
    // The wait above stops at the first report; this gives a second one time to show.
    QTest::qWait(50);
    EXPECT_EQ(sessionEnding.count(), 1);
    EXPECT_EQ(quitRequested.count(), 0);
}

TEST(AppModelSignals, ChangesBecomeSignalsWhileTheObjectLives) {
    AppModelHarness h;
    const auto model = h.make();
    auto relay = std::make_unique<AppModelSignals>(*model);
    QSignalSpy changed(relay.get(), &AppModelSignals::changed);
    h.exerciseShows();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<AppModel::Field>(), AppModel::Field::isExerciseOnScreen);
    // Storing an equal value tells no one.
    h.exerciseShows();
    EXPECT_EQ(changed.count(), 1);
    // The model outlives the relay, and the change that follows must not reach the destroyed
    // object.
    relay.reset();
    h.exerciseCloses();
}
