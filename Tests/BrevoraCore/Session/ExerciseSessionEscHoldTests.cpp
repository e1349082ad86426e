/*
 * Follows the Esc hold that snoozes an exercise: starting it, letting it go, taking it up again
 * and reaching its end after three seconds. Progress is read at given moments while the tests move
 * the clock by hand, often stopping just before and just after a limit. The hold can come from the
 * key or run by itself, and the two differ in what gives them up. The snooze wording comes from
 * callbacks that a test installs with forecast before it starts the hold; without them the wording
 * is the next prompt.
 */
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "SessionFixture.hpp"

namespace brevora {
namespace {

using sessiontest::sameTime;
using Key = OverlayKeyEvent::Key;

class ExerciseSessionEscHold : public sessiontest::SessionFixture {
protected:
    // Records every time the wording is asked for; a snooze after t0 + 100 starts a pause.
    std::vector<Date> forecastAsked;
    // Both callbacks capture the fixture, so it has to outlive the session. The comparison is
    // strict: t0 + 100 itself still gives the next prompt, and t0 + 200 gives the pause. The
    // change time is fixed, whatever moment is asked about.
    void forecast(ExerciseSession& session) {
        session.snoozeForecast = [this](Date at) {
            forecastAsked.push_back(at);
            return at > t0 + 100 ? SnoozeCopy::paused("10:30") : SnoozeCopy::nextPrompt();
        };
        session.snoozeForecastChange = [this](Date) { return std::optional(t0 + 100); };
    }
};

TEST_F(ExerciseSessionEscHold, HoldingThreeSecondsSnoozesAndLifts) {
    const auto session = startGuarded();
    forecast(*session);
    const Date held = clock->now();
    EXPECT_EQ(session->escProgress(held), 0);
    session->escDown();
    // A second key-down during a hold changes nothing: the start stays at the first one.
    session->escDown();
    EXPECT_EQ(session->escHeldAt(), held);
    // 1.5 of 3 seconds is half.
    EXPECT_EQ(session->escProgress(held + 1.5), 0.5);
    // The wording is that of the hold's end, and fixed while the hold runs.
    EXPECT_EQ(session->snoozeCopy(held), SnoozeCopy::nextPrompt());
    EXPECT_EQ(forecastAsked.back(), held + 3);
    // The callback would name t0 + 100, but no change is reported while the hold runs.
    EXPECT_EQ(session->snoozeCopyChanges(held), std::nullopt);
    runTo(held + 2.999);
    EXPECT_EQ(session->phase(), Phase::counting);
    runTo(held + 3);
    EXPECT_EQ(session->phase(), Phase::snoozed);
    EXPECT_EQ(session->snoozedAt(), held + 3);
    EXPECT_EQ(session->outcome(), Outcome::deferred);
    EXPECT_EQ(session->rowResult(), RowResult::notOffered());
    EXPECT_EQ(session->committedSnooze(), SnoozeCopy::nextPrompt());
    EXPECT_EQ(forecastAsked.back(), held + 3);
    // After the snooze the progress stays full, even when asked about the start of the hold, where
    // it was 0 before.
    EXPECT_EQ(session->escProgress(held), 1);
    EXPECT_FALSE(session->isHoldingEsc());
    clock->advance(10);
    // The session ends 1.45 seconds after the snooze, which came at 3.
    EXPECT_TRUE(sameTime(endedAt().value(), held + 4.45));
}

TEST_F(ExerciseSessionEscHold, ALetGoHoldDrainsAndATakenUpOneContinuesFromItsProgress) {
    const auto session = startGuarded();
    forecast(*session);
    const Date held = clock->now();
    session->escDown();
    runTo(held + 1.5);
    session->escUp();
    const Date released = clock->now();
    EXPECT_EQ(session->escRelease(), (ExerciseSession::EscRelease{.at = released, .progress = 0.5}));
    EXPECT_NEAR(session->escProgress(released), 0.5, 1e-9);
    // The drain takes 0.32 seconds, so halfway through it the progress lies strictly between 0 and
    // the 0.5 it was let go at.
    EXPECT_GT(session->escProgress(released + 0.16), 0);
    EXPECT_LT(session->escProgress(released + 0.16), 0.5);
    EXPECT_NEAR(session->escProgress(released + 0.32), 0, 1e-5);
    EXPECT_EQ(session->escProgress(released + 1), 0);
    // The drain follows the curve from the release on: not before it.
    EXPECT_NEAR(session->escProgress(released - 1), 0.5, 1e-9);

    runTo(released + 0.1);
    session->escDown();
    // After 0.1 of the 0.32 seconds, 1 - 0.1 / 0.32 = 0.6875 of the drain is left; the curve's
    // value there scales the 0.5 held at release.
    const double resumed = 0.5 * Motion::easeOut(1 - 0.1 / 0.32);
    EXPECT_NEAR(session->escProgress(clock->now()), resumed, 1e-6);
    EXPECT_FALSE(session->escRelease());
    // The start is moved back to fit the progress already made, so start plus three seconds is
    // still the end of the hold.
    const Date end = session->escHeldAt().value() + 3;
    // The same end reckoned from now: only the missing share of the three seconds is left to wait.
    // The checks on both sides leave a small margin for rounding and the timer.
    const Date due = clock->now() + 3 * (1 - resumed);
    runTo(due - 0.0011);
    EXPECT_EQ(session->phase(), Phase::counting);
    runTo(due + 0.0001);
    EXPECT_EQ(session->phase(), Phase::snoozed);
    // Asked at the hold's own end, a fraction of a millisecond after the timer's.
    EXPECT_EQ(forecastAsked.back(), end);
}

TEST_F(ExerciseSessionEscHold, AnEscHeldThroughTheGuardStartsTheHoldWhenItEnds) {
    // Unlike startGuarded, this leaves the guard running, and it lasts until t0 + 1.
    const auto session = start();
    clock->advance(0.4);
    session->handleKey({Key::escape, true, false, false});
    EXPECT_FALSE(session->isHoldingEsc());
    EXPECT_TRUE(session->escKeyDown());
    runTo(t0 + 0.999);
    EXPECT_FALSE(session->isHoldingEsc());
    runTo(t0 + 1);
    EXPECT_EQ(session->escHeldAt(), t0 + 1);
    // The full three seconds count from the end of the guard, not from the key-down at t0 + 0.4.
    runTo(t0 + 4);
    EXPECT_EQ(session->phase(), Phase::snoozed);

    // Let go during the guard: no hold.
    const auto early = start();
    early->handleKey({Key::escape, true, false, false});
    clock->advance(0.5);
    early->handleKey({Key::escape, false, false, false});
    // This makes 1.5 seconds since the start, past the guard, so a remembered key would have begun
    // its hold by now.
    clock->advance(1);
    EXPECT_FALSE(early->isHoldingEsc());
}

TEST_F(ExerciseSessionEscHold, OnlyCountingAndReadyHold) {
    struct Case {
        const char* name;
        std::function<void(ExerciseSession&)> reach;
        Phase phase;
    };
    const std::vector<Case> cases{
        {"done", [](ExerciseSession& s) { s.complete(); }, Phase::done},
        {"snoozed", [](ExerciseSession& s) { s.snoozeNow(); }, Phase::snoozed},
        {"ended by a reason", [](ExerciseSession& s) {
             s.pressMore(false);
             s.choose(SwapReason::itHurts);
         },
         Phase::endedByReason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = startGuarded({.card = card(0)});
        c.reach(*session);
        ASSERT_EQ(session->phase(), c.phase);
        // Neither the key, the self-running hold nor a direct snooze may move a session out of a
        // phase that has already finished the exercise.
        session->escDown();
        session->startSelfRunningHold();
        session->snoozeNow();
        EXPECT_FALSE(session->isHoldingEsc());
        EXPECT_EQ(session->phase(), c.phase);
    }
}

TEST_F(ExerciseSessionEscHold, EscClosesAnOpenRowAndHolds) {
    const auto session = startGuarded();
    session->pressMore(false);
    // One key press does both: it closes the row and begins the hold. A self-running hold, by
    // contrast, does not start over an open row.
    session->escDown();
    EXPECT_FALSE(session->reasonsRow());
    EXPECT_TRUE(session->isHoldingEsc());
}

TEST_F(ExerciseSessionEscHold, DoneDuringAHoldCompletesWithoutADrain) {
    const auto session = startGuarded({.card = card(0)});
    session->escDown();
    clock->advance(1);
    session->complete();
    EXPECT_EQ(session->phase(), Phase::done);
    EXPECT_FALSE(session->isHoldingEsc());
    EXPECT_FALSE(session->escRelease());
    // Together with the second before Done this makes 3.5, so a hold timer left behind would have
    // fired and turned the outcome into a snooze.
    clock->advance(2.5);
    EXPECT_EQ(session->outcome(), Outcome::completed);
}

TEST_F(ExerciseSessionEscHold, SnoozeNowClosesTheRowAndTakesTheWordingOfNow) {
    // Past the change at t0 + 100, so the wording of this moment is the pause.
    runTo(t0 + 200);
    const auto session = startGuarded();
    forecast(*session);
    EXPECT_EQ(session->snoozeCopyChanges(clock->now()), t0 + 100);
    session->pressMore(true);
    session->snoozeNow();
    EXPECT_EQ(session->phase(), Phase::snoozed);
    EXPECT_FALSE(session->reasonsRow());
    EXPECT_EQ(session->focus(), std::nullopt);
    // Asked just once, and for now: a direct snooze has no hold whose end could lie three seconds
    // ahead.
    EXPECT_EQ(forecastAsked, std::vector{clock->now()});
    EXPECT_EQ(session->committedSnooze(), SnoozeCopy::paused("10:30"));
    // Once committed, the wording ignores the moment passed in; a fresh forecast for t0 would give
    // the next prompt.
    EXPECT_EQ(session->snoozeCopy(t0), SnoozeCopy::paused("10:30"));
    EXPECT_EQ(session->snoozeCopyChanges(clock->now()), std::nullopt);

    // Without a forecast the wording is the next prompt.
    const auto plain = startGuarded();
    plain->snoozeNow();
    EXPECT_EQ(plain->committedSnooze(), SnoozeCopy::nextPrompt());
    EXPECT_EQ(plain->snoozeCopyChanges(clock->now()), std::nullopt);
}

TEST_F(ExerciseSessionEscHold, ASelfRunningHoldSnoozesUnlessGivenUp) {
    const auto running = startGuarded();
    const Date held = clock->now();
    running->startSelfRunningHold();
    EXPECT_TRUE(running->escSelfRunning());
    // Its key-up means nothing.
    running->handleKey({Key::escape, false, false, false});
    EXPECT_TRUE(running->isHoldingEsc());
    runTo(held + 3);
    EXPECT_EQ(running->phase(), Phase::snoozed);

    struct Case {
        const char* name;
        ExerciseSession::Start start;
        std::function<void(ExerciseSession&)> giveUp;
        bool drains;
        Phase phase;
    };
    // Each action gives up the hold, and most do nothing else: More does not open the row, and
    // Done on a card still counting does not complete it. Done on a ready card does complete, and
    // then nothing drains.
    const std::vector<Case> cases{
        {"Done while counting", {.card = card(30)}, [](auto& s) { s.complete(); }, true, Phase::counting},
        {"Done when ready", {.card = card(0)}, [](auto& s) { s.complete(); }, false, Phase::done},
        {"the backdrop", {.card = card(30)}, [](auto& s) { s.backdropClicked(); }, true, Phase::counting},
        {"More", {.card = card(30)}, [](auto& s) { s.pressMore(false); }, true, Phase::counting},
        {"another key", {.card = card(30)}, [](auto& s) { s.handleKey({Key::other, true, false, false}); }, true,
         Phase::counting},
        {"the Esc key, held then let go", {.card = card(30)}, [](auto& s) {
             // The real key takes the hold over: it no longer runs by itself but goes on, and from
             // then on a key-up ends it.
             s.handleKey({Key::escape, true, false, false});
             EXPECT_FALSE(s.escSelfRunning());
             EXPECT_TRUE(s.isHoldingEsc());
             s.handleKey({Key::escape, false, false, false});
         },
         true, Phase::counting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = startGuarded(c.start);
        session->startSelfRunningHold();
        clock->advance(1.5);
        c.giveUp(*session);
        EXPECT_FALSE(session->isHoldingEsc());
        EXPECT_FALSE(session->escSelfRunning());
        EXPECT_EQ(session->escRelease().has_value(), c.drains);
        EXPECT_FALSE(session->reasonsRow());
        // The hold had 1.5 seconds left, so five more would show a timer still running. The
        // 30-second cards are still counting by then.
        clock->advance(5);
        EXPECT_EQ(session->phase(), c.phase);
    }

    // Not with the row open.
    const auto withRow = startGuarded();
    withRow->pressMore(false);
    withRow->startSelfRunningHold();
    EXPECT_FALSE(withRow->isHoldingEsc());
}

} // namespace
} // namespace brevora
