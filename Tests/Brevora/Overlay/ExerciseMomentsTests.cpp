/*
 * Checks which stretches of time ExerciseMoments treats as moving, by driving a session through
 * its phases on a clock the tests advance by hand. One test takes each moment to both ends of its
 * window, and the others cover states that move regardless of dates, the bare countdown, and the
 * comparison of two snapshots. The queries take the time as an argument, so a test can ask about a
 * later or earlier time without moving the session's clock.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Brevora/Overlay/ExerciseMoments.hpp"
#include "RowFixture.hpp"

namespace brevora::overlaytest {
namespace {

using ExerciseMomentsTests = RowFixture;

TEST_F(ExerciseMomentsTests, EachMomentMovesTheScreenForItsWindowAndAMomentToComeCounts) {
    struct Case {
        const char* name;
        // Brings a fresh session to the moment and returns it.
        std::function<Date(ExerciseMomentsTests&)> reach;
        // Seconds after the moment during which the screen still moves.
        TimeInterval window;
    };
    // Each session first rests a second past ready, so only the moment under test lies in its window.
    const auto resting = [](ExerciseMomentsTests& f) {
        // The ready moment's own window is 0.65 s, so one second puts it in the past.
        f.start();
        f.toReady();
        f.clock->advance(1);
    };
    const std::vector<Case> cases{
        {"ready", [](ExerciseMomentsTests& f) { f.start(); f.toReady(); return *f.session->readyAt(); }, 0.65},
        {"Esc released", [&](ExerciseMomentsTests& f) {
             resting(f);
             f.session->escDown();
             f.clock->advance(0.5);
             f.session->escUp();
             // The window runs from the release, not from the press half a second earlier.
             return f.session->escRelease()->at;
         }, 0.5},
        {"snoozed", [&](ExerciseMomentsTests& f) { resting(f); f.session->snoozeNow(); return *f.session->snoozedAt(); }, 0.8},
        {"More row opened", [&](ExerciseMomentsTests& f) {
             resting(f);
             f.session->pressMore(false);
             return f.session->reasonsRow()->openedAt;
         }, 0.5},
        {"More row closed", [&](ExerciseMomentsTests& f) {
             resting(f);
             f.session->pressMore(false);
             f.clock->advance(1);
             f.session->backdropClicked();
             return *f.session->rowClosedAt();
         }, 0.7},
        {"swapped, ready at once", [&](ExerciseMomentsTests& f) {
             resting(f);
             f.session->agentDidFinish();
             f.session->pressMore(false);
             f.clock->advance(1);
             f.session->choose(SwapReason::cantDoItHere);
             // Confirms that the swap led straight to ready. A session still counting would move
             // at any date and hide the end of the window.
             EXPECT_EQ(f.session->phase(), Phase::ready);
             return *f.session->swappedAt();
         }, 0.7},
        {"ended by a reason", [&](ExerciseMomentsTests& f) {
             resting(f);
             f.session->pressMore(false);
             f.clock->advance(1);
             f.session->choose(SwapReason::itHurts);
             EXPECT_EQ(f.session->phase(), Phase::endedByReason);
             return *f.session->endedAt();
         }, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Date moment = c.reach(*this);
        // A held Esc also moves at any date, so the check for the window's end needs it released.
        ASSERT_FALSE(session->isHoldingEsc());
        // One millisecond to either side avoids the exact end, where rounding could decide. For
        // ready, 0.649 s still moves and 0.651 s doesn't.
        EXPECT_TRUE(ExerciseMoments::moves(*session, moment + c.window - 0.001));
        EXPECT_FALSE(ExerciseMoments::moves(*session, moment + c.window + 0.001));
        EXPECT_TRUE(ExerciseMoments::moves(*session, moment - 5));
    }
}

TEST_F(ExerciseMomentsTests, CountingDoneAndAHoldMoveWhateverTheirDates) {
    start();
    // A thousand seconds lies far beyond every window in the table above, so only the phase or the
    // hold can make this true.
    EXPECT_TRUE(ExerciseMoments::moves(*session, clock->now() + 1000));
    toReady();
    clock->advance(1);
    EXPECT_FALSE(ExerciseMoments::moves(*session, clock->now()));
    session->escDown();
    clock->advance(2);
    EXPECT_TRUE(ExerciseMoments::moves(*session, clock->now() + 1000));
    session->escUp();
    // Lets the 0.5 s window of the release pass before the session completes.
    clock->advance(1);
    session->complete();
    EXPECT_TRUE(ExerciseMoments::moves(*session, clock->now() + 1000));
}

// Only a bare countdown lets a frame repaint just the done row and the glyph.
TEST_F(ExerciseMomentsTests, OnlyTheCountdownMovesWhileCountingWithNoHoldAndNoWindowOpen) {
    start();
    clock->advance(1);
    EXPECT_TRUE(ExerciseMoments::onlyCounts(*session, clock->now()));
    session->escDown();
    ASSERT_TRUE(session->isHoldingEsc());
    EXPECT_FALSE(ExerciseMoments::onlyCounts(*session, clock->now()));
    session->escUp();
    // The clock has stood still since the release, so now is the release itself and its 0.5 s
    // window ends between these two times.
    EXPECT_FALSE(ExerciseMoments::onlyCounts(*session, clock->now() + 0.499));
    EXPECT_TRUE(ExerciseMoments::onlyCounts(*session, clock->now() + 0.501));
    clock->advance(1);
    session->pressMore(false);
    ASSERT_TRUE(session->reasonsRow());
    EXPECT_FALSE(ExerciseMoments::onlyCounts(*session, clock->now()));
    clock->advance(1);
    // The row is still open. Only its opening counts as movement, so a resting row lets the
    // countdown repaint alone again.
    EXPECT_TRUE(ExerciseMoments::onlyCounts(*session, clock->now()));
    toReady();
    clock->advance(1);
    // Nothing moves any more, but nothing counts either: the answer needs the counting phase as
    // well as closed windows.
    EXPECT_FALSE(ExerciseMoments::onlyCounts(*session, clock->now()));
}

TEST_F(ExerciseMomentsTests, TheMomentsChangeWithThePhaseOrAnyOfTheirDates) {
    start();
    const ExerciseMoments counting = ExerciseMoments::of(*session);
    clock->advance(0.5);
    // Time passing alone changes no moment, so equal snapshots mean that nothing new has begun.
    EXPECT_EQ(ExerciseMoments::of(*session), counting);
    session->escDown();
    const ExerciseMoments held = ExerciseMoments::of(*session);
    EXPECT_NE(held, counting);
    session->escUp();
    // The release is a moment of its own, so letting go doesn't bring back an earlier snapshot.
    EXPECT_NE(ExerciseMoments::of(*session), held);
    toReady();
    EXPECT_EQ(ExerciseMoments::of(*session).phase, Phase::ready);
}

} // namespace
} // namespace brevora::overlaytest
