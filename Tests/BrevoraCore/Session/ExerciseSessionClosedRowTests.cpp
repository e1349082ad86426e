/*
 * Checks what a session reports about its reasons row once that row has closed: how and when it
 * closed, which reasons it showed and which was chosen. The tests open the row with pressMore and
 * close it by a cancel, a choice or a snooze, on a clock they move by hand. What a choice leads to
 * depends on the fixture's swapResult and on whether the agent has finished, so both are set up
 * before choosing. While a row is open, and before the first one opens, there is no closed row to
 * report.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "SessionFixture.hpp"

namespace brevora {
namespace {

using How = ClosedRow::How;
using R = SwapReason;

class ExerciseSessionClosedRow : public sessiontest::SessionFixture {};

// The order matters, since the closed row's reasons are compared as a list.
const std::vector<SwapReason> allReasons{R::cantDoItHere, R::tooHard, R::itHurts, R::unclear};

TEST_F(ExerciseSessionClosedRow, ACancelledRowShowsTheReasonsStillOffered) {
    const auto session = startGuarded({.card = card(30), .spentReasons = {R::unclear}});
    EXPECT_EQ(session->closedRow(), std::nullopt);
    session->pressMore(false);
    EXPECT_EQ(session->closedRow(), std::nullopt);
    clock->advance(0.5);
    // The clock stands still between this line and the press, so the row's closing time can be
    // compared exactly.
    const Date closed = clock->now();
    session->pressMore(false);
    EXPECT_EQ(session->closedRow(), (ClosedRow{.how = How::cancelled,
                                               .at = closed,
                                               .reasons = {R::cantDoItHere, R::tooHard, R::itHurts},
                                               .chosen = std::nullopt}));
    EXPECT_EQ(session->closedRow()->filled(), std::nullopt);
    EXPECT_NEAR(*session->closedRow()->instant(closed + 0.1, false), 0.24, 1e-6);

    // Open again: the row on screen is the open one; closing it by the backdrop counts as a cancel too.
    clock->advance(1);
    session->pressMore(false);
    EXPECT_EQ(session->closedRow(), std::nullopt);
    session->backdropClicked();
    EXPECT_EQ(session->closedRow()->how, How::cancelled);
    // The second close replaces the first record, with a time one second later.
    EXPECT_EQ(session->closedRow()->at, clock->now());
}

TEST_F(ExerciseSessionClosedRow, AChoiceClosesAsSpentSwappedOrEnded) {
    // A reason nothing fits stays chosen and filled; the next offer leaves it out.
    swapResult = swapTo(std::nullopt);
    const auto spent = startGuarded();
    spent->pressMore(false);
    clock->advance(0.4);
    spent->choose(R::cantDoItHere);
    const Date spentAt = clock->now();
    // The closed row keeps all four reasons as they stood while it was open, although reasons()
    // below has already dropped the spent one.
    EXPECT_EQ(spent->closedRow(),
              (ClosedRow{.how = How::spent, .at = spentAt, .reasons = allReasons, .chosen = R::cantDoItHere}));
    EXPECT_EQ(spent->closedRow()->filled(), R::cantDoItHere);
    EXPECT_NEAR(*spent->closedRow()->instant(spentAt + 0.05, false), 0.37, 1e-6);
    EXPECT_EQ(spent->reasons(), (std::vector{R::tooHard, R::itHurts, R::unclear}));

    swapResult = swapTo(card(30, "shoulder-roll"));
    const auto swapped = startGuarded();
    swapped->pressMore(false);
    swapped->choose(R::unclear);
    EXPECT_EQ(swapped->closedRow(),
              (ClosedRow{.how = How::swapped, .at = clock->now(), .reasons = allReasons, .chosen = R::unclear}));
    // A swapped row gives no instant even at the very moment it closes, unlike the cancelled and
    // spent rows above.
    EXPECT_EQ(swapped->closedRow()->instant(clock->now(), false), std::nullopt);

    const auto ended = startGuarded();
    // With the agent finished, tooHard ends the exercise, even though swapResult still holds a
    // card that could have replaced it.
    ended->agentDidFinish();
    ended->pressMore(false);
    ended->choose(R::tooHard);
    ASSERT_EQ(ended->phase(), Phase::endedByReason);
    EXPECT_EQ(ended->closedRow(),
              (ClosedRow{.how = How::ended, .at = clock->now(), .reasons = allReasons, .chosen = R::tooHard}));
}

TEST_F(ExerciseSessionClosedRow, AnEndingOutranksASpentReason) {
    // A driver that lets the exercise end while it answers the swap, then finds nothing for it: the reason
    // ends up both chosen and spent, and the row closes as the ending it caused.
    swapResult = swapTo(std::nullopt);
    const auto session = startGuarded({.card = card(30), .agentWorking = true});
    // The session owns the callback, so capturing a shared pointer to it there would form a cycle
    // and keep the session alive.
    const std::weak_ptr<ExerciseSession> weak = session;
    session->onSwap = [weak, this](SwapReason reason) {
        if (const auto s = weak.lock()) {
            s->agentDidFinish();
            // This inner choice runs while the outer one is still waiting for the callback. It
            // ends the exercise, and then the outer one gets no card and marks the same reason
            // spent.
            s->choose(reason);
        }
        return swapResult;
    };
    session->pressMore(false);
    session->choose(R::tooHard);
    ASSERT_EQ(session->phase(), Phase::endedByReason);
    ASSERT_TRUE(session->spentReasons().contains(R::tooHard));
    ASSERT_EQ(session->chosen()->reason, R::tooHard);
    EXPECT_EQ(session->closedRow()->how, How::ended);
    EXPECT_EQ(session->closedRow()->filled(), std::nullopt);
}

TEST_F(ExerciseSessionClosedRow, ASnoozeLeavesNoClosedRow) {
    const auto session = startGuarded();
    session->pressMore(false);
    // The row is opened and closed first, so that there is a closed row for the snooze to clear.
    session->pressMore(false);
    ASSERT_TRUE(session->closedRow());
    session->escDown();
    clock->advance(ExerciseSession::escHold);
    ASSERT_EQ(session->phase(), Phase::snoozed);
    EXPECT_EQ(session->closedRow(), std::nullopt);
}

} // namespace
} // namespace brevora
