/*
 * Draws the exercise overlay in one state after another and, in most tests, compares the picture
 * with a stored golden image. A test calls begin with its options, moves the session on through
 * the fixture's helpers or direct calls, advances the hand-moved clock, and then draws with
 * still(). Session, clock and hover come from the fixture, so what one step does carries into the
 * next picture until begin is called again. The remaining tests compare pixels or frame geometry
 * directly, without a stored image.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Tests/Support/Qt/RenderedImage.hpp"
#include "ViewFixture.hpp"

namespace brevora::overlaytest {
namespace {

using testing::expectMatchesGoldenImage;

using ExerciseViewRenderTests = ViewFixture;

// The name becomes part of the path, so "counting" is compared with Overlay/exercise-counting.png.
// Two pictures given the same name would share one golden image.
void expectGolden(const QImage& image, const std::string& name) {
    expectMatchesGoldenImage(image, "Overlay/exercise-" + name + ".png");
}

TEST_F(ExerciseViewRenderTests, CountingWithTheWorkingAgentAndAOneLineCue) {
    begin({.agentWorking = true});
    clock->advance(5);
    expectGolden(still(), "counting");
}

TEST_F(ExerciseViewRenderTests, ACueOnTwoBalancedLinesAtTwiceThePixels) {
    begin({.cue = "Turn your head slowly to the left until you feel a gentle stretch, then back to the right."});
    expectGolden(still(0, {}, {1440, 900}, 2), "two-line-cue@2x");
}

TEST_F(ExerciseViewRenderTests, EscHeldHalfWayDimsAndShrinksTheBlock) {
    begin({});
    toReady();
    session->escDown();
    // Half of the constant keeps the hold unfinished even if its length changes; a full hold would
    // snooze the session.
    clock->advance(ExerciseSession::escHold / 2);
    expectGolden(still(), "esc-held");
}

// The done pill belongs to the exercise block: holding Esc fades it with the figure, title and cue.
TEST_F(ExerciseViewRenderTests, HoldingEscFadesTheDonePillWithTheBlock) {
    begin({});
    clock->advance(5);
    // Each call draws afresh and asks for the pill's place at the clock's present time, so it must
    // run at the moment to be measured. The frame's size has to match the picture's, as its
    // rectangle is used as pixel coordinates.
    const auto brightest = [this] {
        const QImage image = still();
        const QRect pill =
            ExerciseFrame({.session = session, .now = clock->now(), .size = {1440, 900}, .hover = &hover})
                .countdownRect()
                .toAlignedRect();
        int most = 0;
        // QRect's bottom and right lie inside the rectangle, hence <= in both loops.
        for (int y = pill.top(); y <= pill.bottom(); ++y)
            for (int x = pill.left(); x <= pill.right(); ++x) most = std::max(most, qGray(image.pixel(x, y)));
        return most;
    };
    const int unheld = brightest();
    session->escDown();
    clock->advance(2.5);
    const int held = brightest();
    // The backdrop's grey sets the floor both fade towards; the block stands near half its strength.
    const int floor = qGray(still().pixel(4, 4));
    // With a floor of 20 and an unheld peak of 220, the held peak must stay under 160, since 0.7 *
    // 200 is 140 above the floor.
    EXPECT_LT(held - floor, 0.7 * (unheld - floor)) << "unheld " << unheld << ", held " << held << ", floor " << floor;
}

TEST_F(ExerciseViewRenderTests, SnoozedInBothWordings) {
    begin({});
    toReady();
    session->snoozeNow();
    expectGolden(still(0.5), "snoozed");

    begin({});
    // The callback ignores its date and returns a fixed time, so the wording in the picture does
    // not depend on the clock.
    session->snoozeForecast = [](Date) { return SnoozeCopy::paused("5:30 PM"); };
    toReady();
    session->snoozeNow();
    expectGolden(still(0.5), "paused");
}

TEST_F(ExerciseViewRenderTests, ReadyWithTheAgentDone) {
    begin({});
    session->agentDidFinish();
    toReady();
    clock->advance(2);
    expectGolden(still(), "ready-agent-done");
}

TEST_F(ExerciseViewRenderTests, DoneWithTheRewardAndWithTheFeedbackRow) {
    begin({});
    toDone();
    expectGolden(still(1), "done-reward");

    begin({.feedback = true});
    toFeedback();
    expectGolden(still(1), "done-feedback");
}

TEST_F(ExerciseViewRenderTests, EndedByAReasonWithItsLineAndWithTheStopMessage) {
    for (const auto& [ending, name] : {std::pair{Acknowledgement::gentlerNextTime(), "ended-line"},
                                       std::pair{Acknowledgement::stopMessage(), "ended-stop-message"}}) {
        // The ending is handed over at begin, so the same reason, itHurts, leads to a different
        // closing text in each round.
        begin({.ending = ending});
        toReady();
        session->pressMore(false);
        clock->advance(1);
        session->choose(SwapReason::itHurts);
        ASSERT_EQ(session->phase(), Phase::endedByReason);
        expectGolden(still(1), name);
    }
}

TEST_F(ExerciseViewRenderTests, ASwapAFifthOfASecondIn) {
    begin({});
    session->pressMore(false);
    clock->advance(1);
    session->choose(SwapReason::cantDoItHere);
    // Without this check, a choice that swapped nothing would show up only as a puzzling image
    // difference.
    ASSERT_TRUE(session->swappedAt());
    expectGolden(still(0.2), "swap");
}

TEST_F(ExerciseViewRenderTests, IncreaseContrastAndReduceTransparency) {
    begin({.agentWorking = true});
    expectGolden(still(0, {.increaseContrast = true}), "increase-contrast");
    expectGolden(still(0, {.reduceTransparency = true}), "reduce-transparency");
}

TEST_F(ExerciseViewRenderTests, ANarrowScreenPutsTheAgentTextAboveTheHint) {
    begin({.agentWorking = true});
    expectGolden(still(0, {}, {420, 900}), "narrow");
}

TEST_F(ExerciseViewRenderTests, AFrozenStateDrawsTheSamePixelsEachTime) {
    begin({.agentWorking = true});
    session->escDown();
    clock->advance(1);
    // QImage compares contents, so a drawing that changed any state the next one reads would fail
    // here.
    EXPECT_EQ(still(0.3), still(0.3));
}

TEST_F(ExerciseViewRenderTests, TheFigureGrowsWithTheScreenAndTheColumnSitsAboveTheCentre) {
    // The values fit 27% of the height kept between 200 and 320: 600 would give 162 and is raised,
    // 1000 gives 270, 1400 would give 378 and is cut.
    EXPECT_EQ(ExerciseFrame::figureSize(600), 200);
    EXPECT_EQ(ExerciseFrame::figureSize(1000), 270);
    EXPECT_EQ(ExerciseFrame::figureSize(1400), 320);

    begin({});
    for (const double height : {600.0, 900.0, 1400.0}) {
        ExerciseFrame frame({.session = session, .now = clock->now(), .size = {1440, height}, .hover = &hover});
        // Y grows downwards, so the column's centre sits at 47% of the height: 423 on a screen 900
        // high.
        EXPECT_NEAR(frame.columnRect().center().y(), height / 2 - 0.03 * height, 1e-9);
        EXPECT_NEAR(frame.figureRect().width(), ExerciseFrame::figureSize(height), 1e-9);
    }
}

} // namespace
} // namespace brevora::overlaytest
