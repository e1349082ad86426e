/*
 * Checks the row of reasons behind More: which reasons it offers, what each one does and how it
 * opens and closes. A choice either asks for a swap or ends the exercise, depending on the reason,
 * the phase and whether a swap has already happened. Tests set swapResult before choosing, since
 * the fixture answers the request with it: a card in the answer restarts the exercise, while an
 * answer without one just spends the reason. The manual clock then shows that timers of the
 * replaced card, or of an exercise already ended, no longer act.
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
using R = SwapReason;

class ExerciseSessionMoreRow : public sessiontest::SessionFixture {};

TEST_F(ExerciseSessionMoreRow, OffersTheReasonsNotYetSpent) {
    const auto session = startGuarded({.card = card(30), .spentReasons = {R::tooHard}});
    // The offered reasons keep a fixed order with the spent ones left out.
    EXPECT_EQ(session->reasons(), (std::vector{R::cantDoItHere, R::itHurts, R::unclear}));
    swapResult = swapTo(card(30, "shoulder-roll"));
    session->pressMore(false);
    session->choose(R::unclear);
    // A swap changes the offer instead of just shortening it: unclear, chosen a moment ago, is
    // there again, while cantDoItHere, which was not used, is gone.
    EXPECT_EQ(session->reasons(), (std::vector{R::itHurts, R::unclear}));
    EXPECT_TRUE(session->showsMore());

    ExerciseCard firstRun = card(0);
    // A card with this dose offers no reasons at all, even though none has been spent.
    firstRun.dose = DoseTarget::firstRun();
    const auto tryOne = startGuarded({.card = firstRun});
    EXPECT_TRUE(tryOne->reasons().empty());
    const auto unhandled = startGuarded();
    // Without a handler nobody could supply another card, so More is hidden and pressing it does
    // nothing.
    unhandled->onSwap = nullptr;
    EXPECT_FALSE(unhandled->showsMore());
    unhandled->pressMore(false);
    EXPECT_FALSE(unhandled->reasonsRow());
    const auto done = startGuarded({.card = card(0)});
    done->complete();
    EXPECT_TRUE(done->reasons().empty());
}

TEST_F(ExerciseSessionMoreRow, EffectsAndHintsFollowThePhase) {
    // Each row gives the effect and hint of one reason before and after Done unlocks. tooHard and
    // itHurts swap while counting but end the exercise once ready; after a swap itHurts ends it in
    // both phases.
    struct Case {
        R reason;
        bool afterSwap;
        ReasonEffect counting;
        ReasonEffect ready;
        const char* countingHint;
        const char* readyHint;
    };
    const auto swap = ReasonEffect::swap();
    const std::vector<Case> cases{
        {R::cantDoItHere, false, swap, swap, "Swaps for one that fits where you are.",
         "Swaps for one that fits where you are."},
        {R::tooHard, false, swap, ReasonEffect::end(Outcome::endedTooHard), "Swaps for an easier one.",
         "Ends this one. Easier next time."},
        {R::itHurts, false, swap, ReasonEffect::end(Outcome::completedHurt),
         "Swaps for a gentler one. Gentler next time.", "Ends this one. Gentler next time."},
        {R::itHurts, true, ReasonEffect::end(Outcome::completedHurt), ReasonEffect::end(Outcome::completedHurt),
         "Ends this one. Gentler next time.", "Ends this one. Gentler next time."},
        {R::unclear, true, swap, swap, "Swaps for another one.", "Swaps for another one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        swapResult = swapTo(card(30, "shoulder-roll"));
        const auto session = startGuarded({.card = card(30), .agentWorking = true});
        // Makes one real swap first. The replacement has 30 s of its own, so the session is
        // counting again when the first effect is read.
        if (c.afterSwap) {
            session->pressMore(false);
            session->choose(R::cantDoItHere);
        }
        EXPECT_EQ(session->effect(c.reason), c.counting);
        EXPECT_EQ(session->hint(c.reason), c.countingHint);
        // Takes the session from counting to ready without moving the clock, so the phase is what
        // separates the two sets of expectations.
        session->agentDidFinish();
        EXPECT_EQ(session->effect(c.reason), c.ready);
        EXPECT_EQ(session->hint(c.reason), c.readyHint);
    }
}

TEST_F(ExerciseSessionMoreRow, OpeningAndClosing) {
    // Uses start and not startGuarded, because the guard itself is under test first.
    const auto session = start();
    session->pressMore(false);
    EXPECT_FALSE(session->reasonsRow()) << "during the type-ahead guard";
    clock->advance(1);
    session->escDown();
    session->pressMore(false);
    EXPECT_FALSE(session->reasonsRow()) << "while Esc is held";
    session->escUp();

    session->pressMore(true);
    EXPECT_EQ(session->reasonsRow(), (ReasonsRow{.openedAt = clock->now(), .openedByKeyboard = true}));
    EXPECT_EQ(session->focus(), FocusStop::forReason(R::cantDoItHere));
    // The same call closes an open row. The focus goes back to More, so a keyboard user carries on
    // from where the row was opened.
    session->pressMore(true);
    EXPECT_FALSE(session->reasonsRow());
    EXPECT_EQ(session->rowClosedAt(), clock->now());
    EXPECT_EQ(session->focus(), FocusStop::more());
    // Opened by pointer, the row takes no focus, and the one More had is dropped.
    session->pressMore(false);
    EXPECT_EQ(session->focus(), std::nullopt);
    EXPECT_FALSE(session->chosen());

    // With the row closed a choice does nothing.
    session->pressMore(false);
    session->choose(R::tooHard);
    EXPECT_TRUE(swapsAsked.empty());
    EXPECT_FALSE(session->chosen());
}

TEST_F(ExerciseSessionMoreRow, ASwapWithoutACardSpendsTheReason) {
    // An answer with an acknowledgement but no card: the reason is used up and the exercise goes
    // on as it was.
    swapResult = swapTo(std::nullopt, Acknowledgement::hidden());
    const auto session = startGuarded({.card = card(30), .spentReasons = {R::cantDoItHere, R::tooHard}});
    session->pressMore(true);
    // A reason not offered does nothing.
    session->choose(R::tooHard);
    EXPECT_TRUE(swapsAsked.empty());
    session->choose(R::itHurts);
    // from keeps the reasons as they were offered at the moment of the choice, so it still holds
    // itHurts, which is spent by now.
    EXPECT_EQ(session->chosen(),
              (ExerciseSession::Chosen{.reason = R::itHurts, .at = clock->now(), .from = {R::itHurts, R::unclear}}));
    EXPECT_EQ(session->spentReasons(), (std::set{R::cantDoItHere, R::tooHard, R::itHurts}));
    EXPECT_FALSE(session->reasonsRow());
    EXPECT_EQ(session->focus(), FocusStop::more());
    EXPECT_EQ(session->card(), card(30));
    // The start time has not moved, so the countdown goes on from t0 and ends at t0 + 30, as
    // checked at the end of the test.
    EXPECT_EQ(session->startedAt(), t0);
    EXPECT_EQ(session->lineAcknowledgement(), Acknowledgement::hidden());
    EXPECT_EQ(announced(), std::vector{Kind::acknowledgement});

    // The last reason: the focus goes to Done and More disappears.
    session->pressMore(true);
    session->choose(R::unclear);
    // With no reasons left More is gone from the screen, so the focus cannot return there and goes
    // to Done.
    EXPECT_EQ(session->focus(), FocusStop::done());
    EXPECT_FALSE(session->showsMore());
    EXPECT_EQ(session->focusStops(), (std::vector{FocusStop::done(), FocusStop::escKey()}));
    runTo(t0 + 30);
    EXPECT_EQ(session->phase(), Phase::ready);
}

TEST_F(ExerciseSessionMoreRow, ASwapWithACardRestartsFromTheChoice) {
    ExerciseCard replacement = card(8, "shoulder-roll");
    replacement.switchCue = ExerciseCard::SwitchCue{.text = "Other arm", .at = 4};
    swapResult = swapTo(replacement);

    // The agent still works, and the first countdown has run out: a full countdown again.
    const auto working = startGuarded({.card = card(5), .agentWorking = true, .spentReasons = {R::unclear}});
    // The 5 s countdown is over at this point, so the session is ready before the swap and has to
    // go back to counting.
    runTo(t0 + 6);
    ASSERT_EQ(working->phase(), Phase::ready);
    working->pressMore(true);
    working->choose(R::cantDoItHere);
    const Date at = t0 + 6;
    // The record names the card that was left, not the one that came.
    EXPECT_EQ(working->swaps(), (std::vector{ExerciseRecord::Swap{
                                    .from = VersionID("neck-roll.v1"), .fromMove = MoveID("neck-roll"),
                                    .reason = R::cantDoItHere}}));
    EXPECT_EQ(working->previousCard(), card(5));
    EXPECT_EQ(working->card(), replacement);
    EXPECT_EQ(working->swappedAt(), at);
    // unclear was spent on the first card. The swap wipes the spent reasons, as they applied to
    // the card that is gone.
    EXPECT_TRUE(working->spentReasons().empty());
    EXPECT_EQ(working->startedAt(), at);
    // Chosen at 6 s with an 8 s card, so Done unlocks at 14 s after t0. The cue, 4 s into the
    // card, is likewise counted from the swap.
    EXPECT_EQ(working->unlockAt(), at + 8);
    EXPECT_EQ(working->phase(), Phase::counting);
    EXPECT_EQ(working->readyAt(), std::nullopt);
    EXPECT_EQ(working->focus(), FocusStop::done());
    EXPECT_EQ(announced(), (std::vector{Kind::doneReady, Kind::swapped}));
    EXPECT_EQ(announcements.back().title, replacement.title);
    runTo(at + 4);
    EXPECT_EQ(announced().back(), Kind::switchSides);
    runTo(at + 7.999);
    EXPECT_EQ(working->phase(), Phase::counting);
    runTo(at + 8);
    EXPECT_EQ(working->phase(), Phase::ready);
    // The safety time-out counts from the swap.
    runTo(at + 187.999);
    // The first card's time-out was due at t0 + 185, which has passed by now, so this also shows
    // that the swap dropped it. The new one falls 8 + 180 s after the swap.
    EXPECT_FALSE(endedAt());
    runTo(at + 188);
    EXPECT_TRUE(endedAt());

    // The agent has finished: ready at once.
    announcements.clear();
    const auto finished = startGuarded({.card = card(30)});
    finished->agentDidFinish();
    clock->advance(2);
    finished->pressMore(false);
    finished->choose(R::unclear);
    EXPECT_EQ(finished->phase(), Phase::ready);
    EXPECT_EQ(finished->readyAt(), clock->now());
    // The row was opened by pointer, so the swap gives the focus to nothing; after the keyboard
    // choice above it went to Done.
    EXPECT_EQ(finished->focus(), std::nullopt);
    // doneReady comes twice, once for each card, and the second follows swapped so that a listener
    // hears of the new card first.
    EXPECT_EQ(announced(), (std::vector{Kind::doneReady, Kind::swapped, Kind::doneReady}));
    // Goes past the replacement's cue at 4 s and its countdown at 8 s, neither of which may speak
    // now.
    clock->advance(20);
    EXPECT_EQ(announced().size(), 3u) << "no switch cue once ready";
}

TEST_F(ExerciseSessionMoreRow, AReasonThatEndsLiftsAfterItsAcknowledgement) {
    // lift is counted from the choice. The base is 0.27 s, and an acknowledgement adds its reading
    // time: 2.5 s gives 2.77, and the 4 s of the stop message give 4.27.
    struct Case {
        std::optional<Acknowledgement> acknowledgement;
        TimeInterval lift;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, 0.27},
                                           {Acknowledgement::carefulWith(Joint::knees), 2.77},
                                           {Acknowledgement::stopMessage(), 4.27}}) {
        calls.clear();
        announcements.clear();
        ending = saying(c.acknowledgement);
        swapResult = swapTo(card(30, "shoulder-roll"));
        const auto session = startGuarded({.card = card(30), .agentWorking = true});
        session->pressMore(false);
        // This swap comes first because itHurts would otherwise ask for another card while the
        // session is counting.
        session->choose(R::unclear);
        // Leaves a hold draining, so that there is something for the ending to drop.
        session->escDown();
        session->escUp();
        session->pressMore(true);
        // After a swap a hurt ends the exercise even while counting.
        const Date at = clock->now();
        session->choose(R::itHurts);
        EXPECT_EQ(session->phase(), Phase::endedByReason);
        EXPECT_EQ(session->endedAt(), at);
        EXPECT_EQ(session->outcome(), Outcome::completedHurt);
        EXPECT_EQ(session->endingAcknowledgement(), c.acknowledgement);
        EXPECT_FALSE(session->escRelease()) << "the drain is dropped";
        EXPECT_EQ(session->focus(), std::nullopt);
        EXPECT_EQ(session->chosen()->reason, R::itHurts);
        // Longer than the replacement's 30 s countdown, so an unlock timer still alive after the
        // ending would announce doneReady and become the last entry.
        clock->advance(40);
        EXPECT_TRUE(sameTime(endedAt().value(), at + c.lift));
        EXPECT_EQ(announced().back(), c.acknowledgement ? Kind::acknowledgement : Kind::swapped)
            << "no Done ready after the ending";
    }
}

TEST_F(ExerciseSessionMoreRow, ANewerLineAcknowledgementReplacesTheOlder) {
    const auto session = startGuarded({.card = card(60)});
    swapResult = swapTo(card(60, "shoulder-roll"), Acknowledgement::easierNextTime());
    session->pressMore(false);
    session->choose(R::tooHard);
    const Date first = clock->now();
    EXPECT_EQ(session->lineAcknowledgementAt(), first);
    // Puts the second acknowledgement one second after the first, so that their ends cannot be
    // confused.
    clock->advance(1);
    swapResult = swapTo(std::nullopt, Acknowledgement::stopMessage());
    session->pressMore(false);
    session->choose(R::unclear);
    EXPECT_EQ(session->lineAcknowledgement(), Acknowledgement::stopMessage());
    // The stop message was set at first + 1 and stays for 4 s, so it goes at first + 5. Nothing
    // left over from the older acknowledgement may clear it sooner.
    runTo(first + 4.999);
    EXPECT_EQ(session->lineAcknowledgement(), Acknowledgement::stopMessage());
    runTo(first + 5);
    EXPECT_EQ(session->lineAcknowledgement(), std::nullopt);
    // Only the text is cleared; the time it was set stays readable.
    EXPECT_EQ(session->lineAcknowledgementAt(), first + 1);
}

TEST_F(ExerciseSessionMoreRow, BackdropClicks) {
    const auto session = startGuarded({.card = card(0)});
    // A click outside must not end an exercise that is still open, even when Done is available.
    session->backdropClicked();
    EXPECT_FALSE(session->hasEnded());
    session->pressMore(false);
    // With the row open the click closes the row and goes no further.
    session->backdropClicked();
    EXPECT_FALSE(session->reasonsRow());
    session->complete();
    // After Done the same click lifts the overlay at once, without waiting out the reward. The
    // card has no feedback row, hence notOffered.
    session->backdropClicked();
    EXPECT_TRUE(session->hasEnded());
    EXPECT_EQ(session->rowResult(), RowResult::notOffered());
}

} // namespace
} // namespace brevora
