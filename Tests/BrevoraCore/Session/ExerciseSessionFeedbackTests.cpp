/*
 * Checks the question about how hard the exercise was, which can follow Done: who gets it, how
 * long it waits and which answer counts. After Done there is a short delay, then the row shows and
 * a deadline runs; an answer, the deadline or a second Done settles the result. A resting pointer
 * pauses the deadline and keyboard navigation removes it. The fixture collects calls and
 * announcements across sessions, so tests that start more than one clear them where an earlier
 * session would blur the result.
 */
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "SessionFixture.hpp"

namespace brevora {
namespace {

using sessiontest::sameTime;
using Kind = Announcement::Kind;
using Key = OverlayKeyEvent::Key;

class ExerciseSessionFeedback : public sessiontest::SessionFixture {
protected:
    // Done pressed at t0 + 1 on a card that asks; the row shows at t0 + 1.65.
    std::shared_ptr<ExerciseSession> doneAsking(bool assistiveTech = false) {
        // A card of 0 seconds is ready at once, so Done completes it instead of being too early.
        const auto session = startGuarded({.card = feedbackCard(0), .assistiveTech = assistiveTech});
        session->complete();
        return session;
    }
    // Holds only for a session started at t0. Tests that start another one later count from its
    // own Done instead.
    const Date shown = t0 + 1 + ExerciseSession::feedbackDelay;
};

TEST_F(ExerciseSessionFeedback, OnlyAnUnswappedCardOfAFreshSlotAsks) {
    struct Case {
        const char* name;
        ExerciseSession::Start start;
        std::function<void(ExerciseSession&)> before;
    };
    ExerciseCard firstRun = feedbackCard(0);
    firstRun.dose = DoseTarget::firstRun();
    // The replacement would ask too, so in the swapped case it is the swap that silences the
    // question, not the new card.
    swapResult = swapTo(feedbackCard(0));
    const std::vector<Case> cases{
        {"the card does not ask", {.card = card(0)}, [](auto&) {}},
        {"a swapped card", {.card = feedbackCard(0)}, [](ExerciseSession& s) {
             s.pressMore(false);
             s.choose(SwapReason::unclear);
         }},
        {"a slot with spent reasons", {.card = feedbackCard(0), .spentReasons = {SwapReason::tooHard}}, [](auto&) {}},
        {"the try-one card", {.card = firstRun}, [](auto&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise endedAt could find the end of the session from the case before.
        calls.clear();
        const auto session = startGuarded(c.start);
        c.before(*session);
        clock->advance(0);
        EXPECT_FALSE(session->offersFeedback());
        const Date done = clock->now();
        session->complete();
        EXPECT_FALSE(session->isFeedbackTurn());
        EXPECT_EQ(session->rowResult(), RowResult::notOffered());
        clock->advance(30);
        // With no question, the session ends after the plain hold that follows Done, with no time
        // added for an answer.
        EXPECT_TRUE(sameTime(endedAt().value(), done + ExerciseSession::doneHold));
        EXPECT_FALSE(session->feedback());
    }
}

TEST_F(ExerciseSessionFeedback, TheRowWaitsFourSecondsOrTwentyWithAssistiveTechnology) {
    for (const bool assistive : {false, true}) {
        SCOPED_TRACE(assistive);
        announcements.clear();
        // A new clock for each round puts both sessions at t0, so shown is right for both.
        clock = std::make_shared<ManualScheduler>(t0);
        const auto session = doneAsking(assistive);
        EXPECT_TRUE(session->isFeedbackTurn());
        // The outcome is held back while the question is pending.
        EXPECT_FALSE(session->outcome());
        runTo(shown);
        ASSERT_TRUE(session->feedback());
        EXPECT_EQ(session->feedback()->shownAt, shown);
        const TimeInterval wait = assistive ? 20 : 4;
        EXPECT_EQ(session->feedback()->deadline, shown + wait);
        // With assistive technology the focus starts on the middle answer; otherwise nothing has
        // focus until a key is used.
        EXPECT_EQ(session->focus(), assistive ? std::optional(FocusStop::forAnswer(Rating::justRight)) : std::nullopt);
        // Done's reward line is said with the question, not before it.
        ASSERT_EQ(announced(), (std::vector{Kind::doneReady, Kind::feedbackQuestion}));
        EXPECT_EQ(announcements[1].rewardLine, RewardLine::firstToday());
        EXPECT_EQ(session->keyContext(), OverlayKeyContext::feedback(assistive));
    }
}

TEST_F(ExerciseSessionFeedback, APointerRestingOnTheRowHoldsTheWait) {
    const auto session = doneAsking();
    runTo(shown + 1);
    session->pointerOverFeedback(true);
    EXPECT_TRUE(session->feedback()->pausedByPointer);
    // A paused wait has no deadline; the time left is kept and used when the pointer leaves.
    EXPECT_EQ(session->feedback()->deadline, std::nullopt);
    session->pointerOverFeedback(true);
    runTo(shown + 11);
    EXPECT_FALSE(endedAt());
    session->pointerOverFeedback(false);
    EXPECT_FALSE(session->feedback()->pausedByPointer);
    // One of the four seconds had passed before the pause, so three remain: 11 + 3 = 14.
    EXPECT_TRUE(sameTime(session->feedback()->deadline.value(), shown + 14));
    // A second leave without a new entry must not restart the wait.
    session->pointerOverFeedback(false);
    runTo(shown + 13.999);
    EXPECT_FALSE(endedAt());
    clock->advance(1);
    EXPECT_TRUE(sameTime(endedAt().value(), shown + 14));
    EXPECT_EQ(session->rowResult(), RowResult::noAnswer());
}

TEST_F(ExerciseSessionFeedback, KeyboardNavigationEndsTheTimeOutForGood) {
    const auto session = doneAsking();
    runTo(shown + 1);
    session->pointerOverFeedback(true);
    // The first arrow key puts the focus on justRight and turns off the time-out. It also lifts
    // the pointer's pause, so the pointer leaving afterwards has no wait to resume.
    session->handleKey({Key::right, true, false, false});
    EXPECT_TRUE(session->feedback()->waitsForAnswer);
    EXPECT_FALSE(session->feedback()->pausedByPointer);
    EXPECT_EQ(session->focus(), FocusStop::forAnswer(Rating::justRight));
    // The pointer no longer restarts anything.
    session->pointerOverFeedback(false);
    EXPECT_EQ(session->feedback()->deadline, std::nullopt);
    runTo(shown + 60);
    EXPECT_FALSE(endedAt());
    // The second arrow moves on from justRight to tooHard, and the activate key gives that as the
    // answer.
    session->handleKey({Key::right, true, false, false});
    session->handleKey({Key::activate, true, false, false});
    EXPECT_EQ(session->rowResult(), RowResult::answered(Rating::tooHard));
    EXPECT_TRUE(session->feedback()->waitsForAnswer);
}

TEST_F(ExerciseSessionFeedback, OnlyTheFirstAnswerInTimeCounts) {
    ending = saying(Acknowledgement::hidden());
    const auto session = doneAsking();
    // The row is not showing yet, so this answer is dropped and the later one still counts.
    session->answer(Rating::tooEasy);
    EXPECT_FALSE(session->outcome());
    runTo(shown + 2);
    session->answer(Rating::tooEasy);
    const FeedbackRow row = session->feedback().value();
    EXPECT_EQ(row.answer, Rating::tooEasy);
    EXPECT_EQ(row.answeredAt, shown + 2);
    EXPECT_EQ(row.acknowledgement, Acknowledgement::hidden());
    EXPECT_EQ(session->focus(), FocusStop::forAnswer(Rating::tooEasy));
    EXPECT_EQ(announced(), (std::vector{Kind::doneReady, Kind::feedbackQuestion, Kind::acknowledgement}));
    session->answer(Rating::tooHard);
    // The whole row is compared, so a second answer may change neither the rating nor its time or
    // message.
    EXPECT_EQ(session->feedback(), row);
    EXPECT_EQ(outcomeCalls(), 1);

    // After the time-out.
    calls.clear();
    const auto late = doneAsking();
    // The delay of 0.65 and the wait of 4 seconds are both over after 10, so the session has
    // already settled on no answer.
    clock->advance(10);
    late->answer(Rating::justRight);
    EXPECT_EQ(late->rowResult(), RowResult::noAnswer());
    EXPECT_EQ(outcomeCalls(), 1);
}

TEST_F(ExerciseSessionFeedback, DoneAgainLeavesAtOnce) {
    const auto pending = doneAsking();
    // 0.6 seconds is just short of the 0.65 delay: the row never appeared, so the result is that
    // it was not offered.
    clock->advance(0.6);
    pending->complete();
    EXPECT_EQ(pending->rowResult(), RowResult::notOffered());
    EXPECT_TRUE(pending->hasEnded());

    const auto showing = doneAsking();
    // 0.7 seconds is just past the delay: the row was on screen, so leaving now counts as no
    // answer.
    clock->advance(0.7);
    showing->complete();
    EXPECT_EQ(showing->rowResult(), RowResult::noAnswer());
    EXPECT_TRUE(showing->hasEnded());
}

} // namespace
} // namespace brevora
