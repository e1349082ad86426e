/*
 * Checks the done row's animation by its numbers, without painting: opacity, position, clicks,
 * pointer tracking and accessibility of the elements at exact moments. The session's state and the
 * fixture's clock settle which row is built, and row(t) gives it as it will be t seconds from the
 * clock's present. Advancing the clock instead really passes the time, which the session needs
 * before its next step. Limits are tested in pairs, just before and at the moment a change ends.
 */
#include <QPointF>
#include <gtest/gtest.h>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "Brevora/Overlay/OverlayPillMetrics.hpp"
#include "RowFixture.hpp"

namespace brevora::overlaytest {
namespace {

using DoneRowTimelineTests = RowFixture;

// In the order the pills open, so an index here is also the pill's place in the stagger.
const std::vector<SwapReason> allReasons{SwapReason::cantDoItHere, SwapReason::tooHard, SwapReason::itHurts,
                                         SwapReason::unclear};

std::string keyOf(SwapReason reason) { return "reason." + std::string(rawValue(reason)); }

// Measured from the middle of the row, so callers add 320, half its width of 640. It follows from
// the label widths, which is why it is computed and not written as a number.
double cancelCenterOf(const std::vector<SwapReason>& reasons) {
    std::vector<std::string> labels;
    for (const auto reason : reasons) labels.push_back(label(reason));
    return *OverlayPillMetrics::shared().layout(labels, true).cancelCenter;
}

// Throws on a missing key, so the test fails with the key's name instead of reading through null.
// The reference points into the row: keep the row in a variable if the element is used beyond one
// expression.
const DoneRow::Element& in(const DoneRow& row, const std::string& key) {
    const auto* element = row.element(key);
    if (!element) throw std::runtime_error("no element " + key);
    return *element;
}

TEST_F(DoneRowTimelineTests, TheMoreRowOpensOnItsTimeline) {
    start();
    session->pressMore(false);
    const QPointF cancel(320 + cancelCenterOf(allReasons), 26);

    // The first frame must look like the resting row: done whole, pills invisible, the button at
    // its old place with its glyph unturned. From there done is gone at 0.12 s, the glyph has
    // turned at 0.24 s and the button arrives at 0.30 s.
    const DoneRow opening = row(0);
    EXPECT_DOUBLE_EQ(in(opening, "done").opacity, 1);
    for (const auto reason : allReasons) EXPECT_DOUBLE_EQ(in(opening, keyOf(reason)).opacity, 0);
    EXPECT_EQ(in(opening, "more").center, QPointF(442, 26));
    EXPECT_DOUBLE_EQ(in(opening, "more").more->glyph, 0);

    EXPECT_GT(in(row(0.11), "done").opacity, 0);
    EXPECT_DOUBLE_EQ(in(row(0.12), "done").opacity, 0);
    EXPECT_LT(in(row(0.23), "more").more->glyph, 1);
    EXPECT_DOUBLE_EQ(in(row(0.24), "more").more->glyph, 1);
    EXPECT_NE(in(row(0.29), "more").center, cancel);
    EXPECT_EQ(in(row(0.3), "more").center, cancel);

    // Each pill is full 0.03 s after the one before: the fourth at 0.28 + 3 × 0.03 = 0.37 s, which
    // is also when the whole row is open.
    const double fullAt[] = {0.28, 0.31, 0.34, 0.37};
    for (std::size_t i = 0; i < allReasons.size(); ++i) {
        EXPECT_LT(in(row(fullAt[i] - 0.01), keyOf(allReasons[i])).opacity, 1) << i;
        EXPECT_DOUBLE_EQ(in(row(fullAt[i]), keyOf(allReasons[i])).opacity, 1) << i;
    }
    // Only the open row's controls are on offer.
    const DoneRow open = row(1);
    // The faded done pill is still an element of the row, so it must refuse clicks and hide from
    // the screen reader explicitly.
    EXPECT_FALSE(in(open, "done").takesClicks);
    EXPECT_TRUE(in(open, "done").accessibility.hidden);
    for (const auto reason : allReasons) EXPECT_TRUE(in(open, keyOf(reason)).takesClicks);
    EXPECT_TRUE(in(open, "more").takesClicks);
    EXPECT_EQ(in(open, "more").accessibility.label, "Cancel");
}

TEST_F(DoneRowTimelineTests, WithReduceMotionTwoButtonsCrossFadeInPlace) {
    start();
    session->pressMore(false);
    const OverlayLook reduced{.reduceMotion = true};
    // The cross-fade lasts 0.2 s, so 0.1 s is half of it, eased.
    const double p = Motion::easeOut(0.5);
    const DoneRow at = row(0.1, reduced);

    // Two buttons stand in for the one that would travel: "more.resting" fades out at the old
    // place while "more" fades in at the cancel position. Only the second takes clicks, so the
    // action is never offered twice.
    const auto& resting = in(at, "more.resting");
    const auto& cross = in(at, "more");
    EXPECT_EQ(resting.center, QPointF(442, 26));
    EXPECT_NEAR(resting.opacity, 1 - p, 1e-6);
    EXPECT_FALSE(resting.takesClicks);
    EXPECT_TRUE(resting.accessibility.hidden);
    EXPECT_EQ(cross.center, QPointF(320 + cancelCenterOf(allReasons), 26));
    EXPECT_NEAR(cross.opacity, p, 1e-6);
    EXPECT_DOUBLE_EQ(cross.more->glyph, 1);
    EXPECT_TRUE(cross.takesClicks);
    for (const auto reason : allReasons) EXPECT_NEAR(in(at, keyOf(reason)).opacity, p, 1e-6);
    EXPECT_NEAR(in(at, "done").opacity, 1 - p, 1e-6);
    // Nothing moves at any time.
    EXPECT_EQ(in(row(0.5, reduced), "more").center, cross.center);
}

TEST_F(DoneRowTimelineTests, TheRestingRowOffersDoneAndMoreUnlessEscIsHeld) {
    start();
    const DoneRow counting = row();
    EXPECT_TRUE(in(counting, "done").takesClicks);
    EXPECT_TRUE(in(counting, "more").takesClicks);
    EXPECT_EQ(in(counting, "done").accessibility.hint, "Available when the countdown ends");
    EXPECT_EQ(in(counting, "more").accessibility.label, "More options");

    // Holding Esc withdraws only the more button; done stays on offer.
    session->escDown();
    ASSERT_TRUE(session->isHoldingEsc());
    const DoneRow holding = row();
    EXPECT_FALSE(in(holding, "more").takesClicks);
    EXPECT_TRUE(in(holding, "done").takesClicks);
    session->escUp();

    toReady();
    EXPECT_TRUE(in(row(), "done").accessibility.hint.isEmpty());
}

TEST_F(DoneRowTimelineTests, AClosingRowReplaysTheOpeningBackwards) {
    start();
    session->pressMore(false);
    // The row has been open for a full second, yet closing replays only the 0.37 s of movement and
    // not the time it stood still.
    clock->advance(1);
    session->pressMore(false);
    ASSERT_EQ(session->closedRow()->how, ClosedRow::How::cancelled);
    // With 0.37 s to go back, 0.07 s later the last pill is where it stood at 0.30 s.
    const DoneRow closing = row(0.07);
    // 0.37 − 0.07 = 0.30 s on the opening timeline, and 3 is the last pill's place in the stagger.
    EXPECT_NEAR(in(closing, keyOf(SwapReason::unclear)).opacity, Motion::Row::pillOpacity(0.30, 3, false), 1e-6);
    EXPECT_FALSE(in(closing, keyOf(SwapReason::unclear)).takesClicks);
    EXPECT_TRUE(in(closing, "more").takesClicks) << "a cancelled row's button takes clicks while it closes";
    EXPECT_FALSE(in(row(0.07, {.reduceMotion = true}), "more").takesClicks) << "not with Reduce Motion";
    // At the end of the closing the pills are gone from the row, not just transparent, so the
    // lookup gives null.
    EXPECT_EQ(row(0.37).element(keyOf(SwapReason::unclear)), nullptr);
    EXPECT_TRUE(in(row(0.37), "done").takesClicks);
}

TEST_F(DoneRowTimelineTests, ASpentRowKeepsItsChoiceFilledAndItsButtonInertWhileItCloses) {
    start();
    swapFinds = false;
    session->pressMore(false);
    clock->advance(1);
    session->choose(SwapReason::cantDoItHere);
    ASSERT_EQ(session->closedRow()->how, ClosedRow::How::spent);
    // Still inside the 0.12 s hold, in which the chosen pill stays whole and done stays away.
    const DoneRow held = row(0.1);
    EXPECT_TRUE(in(held, keyOf(SwapReason::cantDoItHere)).pill->chosen);
    EXPECT_DOUBLE_EQ(in(held, keyOf(SwapReason::cantDoItHere)).opacity, 1) << "closing starts 0.12 s later";
    EXPECT_FALSE(in(held, "more").takesClicks);
    EXPECT_DOUBLE_EQ(in(held, "done").opacity, 0);
    // 0.3 s into the closing is 0.37 − 0.30 = 0.07 s on the opening timeline, where done has not
    // yet faded out at 0.12 s, so it is partly visible again.
    EXPECT_GT(in(row(0.12 + 0.3), "done").opacity, 0) << "the done pill returns as the row closes";
}

// The second argument turns swaps off. The button is then no element at all, unlike during a
// snooze, where it is drawn but inert.
TEST_F(DoneRowTimelineTests, WithoutSwapsThereIsNoMoreButtonEvenAfterDone) {
    start(false, false);
    EXPECT_EQ(row().element("more"), nullptr);
    toDone();
    EXPECT_EQ(row(0.05).element("more"), nullptr);
}

TEST_F(DoneRowTimelineTests, ASnoozeKeepsTheEllipsisDrawnButInert) {
    start();
    session->snoozeNow();
    ASSERT_EQ(session->phase(), Phase::snoozed);
    const DoneRow snoozed = row();
    ASSERT_NE(snoozed.element("more"), nullptr);
    EXPECT_FALSE(in(snoozed, "more").takesClicks);
    EXPECT_FALSE(in(snoozed, "more").tracking);
    EXPECT_FALSE(in(snoozed, "done").takesClicks);
}

TEST_F(DoneRowTimelineTests, AfterDoneTheMoreButtonFadesAndTheFeedbackRowTakesOver) {
    start(true);
    toDone();
    const double sinceDone = 0;
    // The button fades over 0.12 s, or 0.2 s with Reduce Motion, but is hidden from the screen
    // reader from the first frame.
    EXPECT_DOUBLE_EQ(in(row(sinceDone), "more").opacity, 1);
    EXPECT_GT(in(row(0.11), "more").opacity, 0);
    EXPECT_DOUBLE_EQ(in(row(0.12), "more").opacity, 0);
    EXPECT_GT(in(row(0.19, {.reduceMotion = true}), "more").opacity, 0);
    EXPECT_DOUBLE_EQ(in(row(0.2, {.reduceMotion = true}), "more").opacity, 0);
    EXPECT_TRUE(in(row(), "more").accessibility.hidden);
    // No feedback row yet: the done pill stands whole and can be pressed to finish.
    EXPECT_DOUBLE_EQ(in(row(0.5), "done").opacity, 1);
    EXPECT_FALSE(in(row(0.5), "done").accessibility.hidden);

    // The session brings up its feedback only once the clock has really moved by the delay; from
    // here row(t) counts from the feedback row's first frame.
    clock->advance(ExerciseSession::feedbackDelay);
    ASSERT_TRUE(session->feedback());
    const DoneRow shown = row();
    // What is on offer changes at once, before the fade: done still looks whole here, but is
    // already inert and hidden while the answers take clicks.
    EXPECT_DOUBLE_EQ(in(shown, "done").opacity, 1);
    EXPECT_TRUE(in(shown, "done").accessibility.hidden);
    EXPECT_FALSE(in(shown, "done").takesClicks);
    EXPECT_DOUBLE_EQ(in(row(0.12), "done").opacity, 0);
    EXPECT_EQ(in(shown, "feedback").accessibility.label, "How was it?");
    // Makes a pointer that was resting there before the row appeared count for nothing until it
    // leaves and returns.
    EXPECT_TRUE(in(shown, "feedback").tracking->arrivalsOnly);
    const double fullAt[] = {0.28, 0.31, 0.34};
    const char* answers[] = {"answer.tooEasy", "answer.justRight", "answer.tooHard"};
    for (int i = 0; i < 3; ++i) {
        // Each answer fades in over 0.16 s: the first from 0.12 to 0.28 s, the others 0.03 s apart
        // behind it.
        EXPECT_NEAR(in(row(fullAt[i] - 0.16), answers[i]).opacity, 0, 1e-6) << i;
        EXPECT_DOUBLE_EQ(in(row(fullAt[i]), answers[i]).opacity, 1) << i;
        EXPECT_TRUE(in(shown, answers[i]).takesClicks);
    }

    // An answer is final: the pills stop taking clicks and following the pointer, and the row
    // itself stops tracking too.
    session->answer(Rating::justRight);
    const DoneRow answered = row();
    for (const char* key : answers) {
        EXPECT_FALSE(in(answered, key).takesClicks) << key;
        EXPECT_FALSE(in(answered, key).tracking) << key;
    }
    EXPECT_TRUE(in(answered, "answer.justRight").pill->chosen);
    EXPECT_TRUE(in(answered, "answer.justRight").pill->focused);
    EXPECT_FALSE(in(answered, "feedback").tracking);
}

TEST_F(DoneRowTimelineTests, APickedCopyShowsTheRowAsItStoodWithTheChoiceFilled) {
    start();
    toReady();
    session->pressMore(false);
    clock->advance(1);
    session->choose(SwapReason::tooHard);
    ASSERT_EQ(session->phase(), Phase::endedByReason);

    // An empty list is not the same as none: it asks for a picked copy with nothing in it, while
    // leaving the argument out gives the live row.
    EXPECT_TRUE(row(0, {}, std::vector<SwapReason>{}).elements().empty());
    const DoneRow picked = row(0, {}, allReasons);
    EXPECT_DOUBLE_EQ(in(picked, "done").opacity, 0);
    for (const auto reason : allReasons) {
        const auto& pill = in(picked, keyOf(reason));
        EXPECT_DOUBLE_EQ(pill.opacity, 1);
        EXPECT_EQ(pill.pill->chosen, reason == SwapReason::tooHard);
        EXPECT_FALSE(pill.takesClicks);
    }
    EXPECT_EQ(in(picked, "more").center, QPointF(320 + cancelCenterOf(allReasons), 26));
    EXPECT_FALSE(in(picked, "more").takesClicks);
    // The copy is only a picture of the row, so no element of it may reach the screen reader.
    for (const auto& element : picked.elements()) EXPECT_TRUE(element.accessibility.hidden) << element.key;
}

TEST_F(DoneRowTimelineTests, AStillRowTracksNoPointer) {
    start(true);
    session->pressMore(false);
    // The last argument makes the row still. Both rows are taken a second after opening, when
    // their live versions would follow the pointer.
    const DoneRow open = row(1, {}, std::nullopt, false);
    for (const auto& element : open.elements()) EXPECT_FALSE(element.tracking) << element.key;
    // Closes the reasons row first, so that the session can go on to its feedback.
    session->pressMore(false);
    toFeedback();
    const DoneRow feedback = row(1, {}, std::nullopt, false);
    for (const auto& element : feedback.elements()) EXPECT_FALSE(element.tracking) << element.key;
}

} // namespace
} // namespace brevora::overlaytest
