/*
 * Drives the done row with real Qt mouse events and checks what reaches the exercise session and
 * the hover state. A click goes through the host to the row's control and on to the session, whose
 * observer then has the host rebuild the row. Time stands still until a test moves the fixture's
 * clock. Each test on the host calls start() before show(), as show() observes the session it
 * finds.
 */
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "Brevora/Overlay/OverlayHost.hpp"
#include "RowFixture.hpp"

namespace brevora::overlaytest {
namespace {

// The done row on an offscreen host, drawn at the clock's present and rebuilt whenever the session changes.
class DoneRowClickTests : public RowFixture {
public:
    std::unique_ptr<OverlayHost> host;

    // The ASSERT leaves only this helper, so a test goes on after a window that never showed.
    // Hover changes refresh the host too, because a pill's hovered look is part of the built row.
    void show() {
        host = std::make_unique<OverlayHost>([this] { return std::make_unique<DoneRow>(row()); });
        session->addObserver([this](ExerciseSession::Field) { host->refresh(); });
        hover.onChange = [this] { host->refresh(); };
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    // Moves the clock on, as the frame clock would, and draws the row again.
    void wait(double seconds) {
        clock->advance(seconds);
        // Opacity and clickability depend on the time as well as on the session, so without this
        // the host would keep the row of the earlier moment.
        host->refresh();
    }
    // Looks the control up in the row drawn now, so call it after the refresh that puts the
    // control there. An absent key fails the test and gives (0, 0) instead of dereferencing null.
    QPoint centreOf(const std::string& key) const {
        const DoneRow& row = dynamic_cast<const DoneRow&>(host->view());
        const auto* element = row.element(key);
        EXPECT_NE(element, nullptr) << key;
        return element ? element->center.toPoint() : QPoint();
    }
    void click(QPoint at) { QTest::mouseClick(host.get(), Qt::LeftButton, {}, at); }
    void moveTo(QPoint at) { QTest::mouseMove(host.get(), at); }
};

TEST_F(DoneRowClickTests, MoreOpensTheRowClearingFocusAndAReasonPillChoosesIt) {
    start();
    show();
    session->setFocus(FocusStop::done());
    click(centreOf("more"));
    ASSERT_TRUE(session->reasonsRow());
    EXPECT_FALSE(session->focus());

    // One second is well past the 0.37 s the last reason pill takes to open, so the pills stand in
    // place and take clicks.
    wait(1);
    click(centreOf("reason.cantDoItHere"));
    EXPECT_EQ(swapsAsked, std::vector<SwapReason>{SwapReason::cantDoItHere});
    EXPECT_TRUE(session->afterSwap());
}

// The phase decides what a reason does: while counting it asks for a swap, while ready it ends the
// exercise and asks for none.
TEST_F(DoneRowClickTests, TooHardWhileReadyEndsTheExercise) {
    start();
    toReady();
    show();
    click(centreOf("more"));
    wait(1);
    click(centreOf("reason.tooHard"));
    EXPECT_EQ(session->phase(), Phase::endedByReason);
    EXPECT_TRUE(swapsAsked.empty());
}

// The done pill takes clicks during the countdown too; it is the session that ignores them until
// it is ready.
TEST_F(DoneRowClickTests, PressingDoneWhileCountingChangesNothingAndWhenReadyCompletes) {
    start();
    show();
    click(centreOf("done"));
    EXPECT_EQ(session->phase(), Phase::counting);
    EXPECT_FALSE(session->doneAt());

    toReady();
    host->refresh();
    click(centreOf("done"));
    EXPECT_EQ(session->phase(), Phase::done);
}

TEST_F(DoneRowClickTests, APressDraggedOffBeforeTheReleaseFiresNothing) {
    start();
    show();
    const QPoint more = centreOf("more");
    QTest::mousePress(host.get(), Qt::LeftButton, {}, more);
    // A control fires on release, and only if the pointer is over the one pressed. The more button
    // is centred at (442, 26), so x = 20 is far outside it.
    moveTo(QPoint(20, 26));
    QTest::mouseRelease(host.get(), Qt::LeftButton, {}, QPoint(20, 26));
    EXPECT_FALSE(session->reasonsRow());

    // A release back inside the pressed control still counts.
    QTest::mousePress(host.get(), Qt::LeftButton, {}, more);
    moveTo(QPoint(20, 26));
    moveTo(more);
    QTest::mouseRelease(host.get(), Qt::LeftButton, {}, more);
    EXPECT_TRUE(session->reasonsRow());
}

TEST_F(DoneRowClickTests, HoverFollowsThePointerFromPillToPill) {
    start();
    show();
    click(centreOf("more"));
    wait(1);
    moveTo(centreOf("reason.cantDoItHere"));
    EXPECT_EQ(hover.stop(), FocusStop::forReason(SwapReason::cantDoItHere));
    moveTo(centreOf("reason.tooHard"));
    EXPECT_EQ(hover.stop(), FocusStop::forReason(SwapReason::tooHard));
    // Fetched after the last move, since each hover change rebuilds the view and an earlier
    // reference could be to a row already replaced.
    const auto& drawn = dynamic_cast<const DoneRow&>(host->view());
    EXPECT_TRUE(drawn.element("reason.tooHard")->pill->hovered);
    EXPECT_FALSE(drawn.element("reason.cantDoItHere")->pill->hovered);
}

// Enter and leave may arrive in either order when the pointer passes between neighbours, so a
// leave clears the stop only if it names the current one. In the second half entering a and then b
// makes two changes; the late leave of a and the repeated enter of b add none.
TEST(OverlayHoverTests, TheLateLeaveOfOneControlKeepsTheNext) {
    const FocusStop a = FocusStop::forReason(SwapReason::cantDoItHere);
    const FocusStop b = FocusStop::forReason(SwapReason::tooHard);
    OverlayHover leaveFirst;
    leaveFirst.pointer(true, a);
    leaveFirst.pointer(false, a);
    leaveFirst.pointer(true, b);
    EXPECT_EQ(leaveFirst.stop(), b);
    OverlayHover leaveLast;
    int changes = 0;
    leaveLast.onChange = [&] { ++changes; };
    leaveLast.pointer(true, a);
    leaveLast.pointer(true, b);
    leaveLast.pointer(false, a);
    EXPECT_EQ(leaveLast.stop(), b);
    leaveLast.pointer(true, b);
    EXPECT_EQ(changes, 2) << "only changes are told";
    leaveLast.pointer(false, b);
    EXPECT_FALSE(leaveLast.stop());
}

// The feedback row counts only arrivals: a pointer already there when it appears must not pause
// it. Moves inside the row, even onto an answer pill, are no arrival. Going down to y = 50 leaves
// the row, and only the next entry pauses it.
TEST_F(DoneRowClickTests, AFeedbackRowShownUnderARestingPointerWaitsUntilItLeftAndCameBack) {
    start(true);
    show();
    toDone();
    host->refresh();
    const QPoint middle(320, 26);
    moveTo(middle);
    wait(ExerciseSession::feedbackDelay);
    ASSERT_TRUE(session->feedback());

    moveTo(middle + QPoint(3, 1));
    moveTo(centreOf("answer.tooEasy"));
    EXPECT_FALSE(session->feedback()->pausedByPointer);
    moveTo(QPoint(320, 50));
    EXPECT_FALSE(session->feedback()->pausedByPointer);
    moveTo(middle);
    EXPECT_TRUE(session->feedback()->pausedByPointer);
    moveTo(QPoint(320, 50));
    EXPECT_FALSE(session->feedback()->pausedByPointer);
}

TEST_F(DoneRowClickTests, AnAnswerPillAnswersOnceAndTheAnsweredRowTakesNoMoreClicks) {
    start(true);
    show();
    toFeedback();
    wait(1);
    click(centreOf("answer.tooHard"));
    ASSERT_TRUE(session->feedback());
    EXPECT_EQ(session->feedback()->answer, Rating::tooHard);
    click(centreOf("answer.tooEasy"));
    EXPECT_EQ(session->feedback()->answer, Rating::tooHard);
}

// Closing and waiting a second rebuilds the row without its pills, under a pointer that has not
// moved. The leave is queued for the event loop, so the hover stop outlives its control until
// processEvents() runs.
TEST_F(DoneRowClickTests, ARemovedHoveredControlReportsItsLeaveOneTurnLater) {
    start();
    show();
    click(centreOf("more"));
    wait(1);
    moveTo(centreOf("reason.itHurts"));
    ASSERT_EQ(hover.stop(), FocusStop::forReason(SwapReason::itHurts));
    session->pressMore(false);
    ASSERT_FALSE(session->reasonsRow());
    wait(1);
    EXPECT_EQ(hover.stop(), FocusStop::forReason(SwapReason::itHurts)) << "not before the event loop turns";
    QCoreApplication::processEvents();
    EXPECT_FALSE(hover.stop());
}

} // namespace
} // namespace brevora::overlaytest
