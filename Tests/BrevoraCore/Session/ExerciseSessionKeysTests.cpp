#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "SessionFixture.hpp"

namespace brevora {
namespace {

using Key = OverlayKeyEvent::Key;
using R = SwapReason;

class ExerciseSessionKeys : public sessiontest::SessionFixture {
protected:
    static void press(ExerciseSession& session, Key key, bool shift = false) {
        session.handleKey({key, true, false, shift});
        session.handleKey({key, false, false, shift});
    }
};

TEST_F(ExerciseSessionKeys, AWholeExerciseByKeyboard) {
    swapResult = swapTo(card(20, "shoulder-roll"));
    const auto session = start({.card = card(10), .agentWorking = true});
    // Keys typed into the agent as the overlay came up do nothing.
    press(*session, Key::tab);
    press(*session, Key::activate);
    EXPECT_EQ(session->focus(), std::nullopt);
    clock->advance(1);

    press(*session, Key::activate);
    EXPECT_EQ(session->phase(), Phase::counting) << "Done is locked while counting";
    press(*session, Key::tab);
    EXPECT_EQ(session->focus(), FocusStop::done());
    press(*session, Key::tab);
    press(*session, Key::tab);
    EXPECT_EQ(session->focus(), FocusStop::escKey());
    press(*session, Key::tab);
    EXPECT_EQ(session->focus(), FocusStop::done()) << "wraps forward";
    press(*session, Key::tab, true);
    EXPECT_EQ(session->focus(), FocusStop::escKey()) << "wraps backward";
    press(*session, Key::left);
    EXPECT_EQ(session->focus(), FocusStop::more());

    press(*session, Key::activate);
    ASSERT_TRUE(session->reasonsRow());
    EXPECT_TRUE(session->reasonsRow()->openedByKeyboard);
    EXPECT_EQ(session->focus(), FocusStop::forReason(R::cantDoItHere));
    press(*session, Key::activate);
    EXPECT_TRUE(session->reasonsRow()) << "Return waits for a Tab or an arrow";
    EXPECT_TRUE(swapsAsked.empty());
    press(*session, Key::left);
    EXPECT_TRUE(session->reasonsRow()->navigated);
    EXPECT_EQ(session->focus(), FocusStop::more()) << "the row's last stop";
    press(*session, Key::right);
    press(*session, Key::right);
    EXPECT_EQ(session->focus(), FocusStop::forReason(R::tooHard));
    press(*session, Key::activate);
    EXPECT_EQ(swapsAsked, std::vector{R::tooHard});
    EXPECT_EQ(session->card().move, MoveID("shoulder-roll"));
    EXPECT_EQ(session->focus(), FocusStop::done());

    session->agentDidFinish();
    press(*session, Key::activate);
    EXPECT_EQ(session->phase(), Phase::done);
    EXPECT_EQ(session->focus(), std::nullopt);
    EXPECT_EQ(session->keyContext(), OverlayKeyContext::leaving());
    session->handleKey({Key::other, true, false, false});
    EXPECT_TRUE(session->hasEnded());
    EXPECT_EQ(session->outcome(), Outcome::completed);
    EXPECT_EQ(session->swaps().size(), 1u);

    // The feedback row answered by arrows.
    const auto asking = startGuarded({.card = feedbackCard(0)});
    press(*asking, Key::activate);
    clock->advance(ExerciseSession::feedbackDelay);
    EXPECT_EQ(asking->focusStops(), (std::vector{FocusStop::forAnswer(Rating::tooEasy),
                                                 FocusStop::forAnswer(Rating::justRight),
                                                 FocusStop::forAnswer(Rating::tooHard)}));
    press(*asking, Key::left);
    EXPECT_EQ(asking->focus(), FocusStop::forAnswer(Rating::justRight));
    press(*asking, Key::right);
    press(*asking, Key::right);
    EXPECT_EQ(asking->focus(), FocusStop::forAnswer(Rating::tooEasy)) << "wraps";
    press(*asking, Key::activate);
    EXPECT_EQ(asking->rowResult(), RowResult::answered(Rating::tooEasy));
}

TEST_F(ExerciseSessionKeys, ActivationKeysWithNoFocusPressDone) {
    for (const std::uint16_t code : {OverlayKeyEvent::KeyCode::return_, OverlayKeyEvent::KeyCode::space,
                                     OverlayKeyEvent::KeyCode::keypadEnter}) {
        const auto session = startGuarded({.card = card(0)});
        session->handleKey(OverlayKeyEvent::fromKeyCode(code, true, false, false));
        EXPECT_EQ(session->phase(), Phase::done);
    }
}

TEST_F(ExerciseSessionKeys, RepeatsNeverActAndKeyUpsNeverLeave) {
    const auto session = startGuarded();
    press(*session, Key::tab);
    session->handleKey({Key::right, true, false, false});
    session->handleKey({Key::right, true, true, false});
    session->handleKey({Key::right, true, true, false});
    EXPECT_EQ(session->focus(), FocusStop::more());

    const auto snoozed = startGuarded();
    snoozed->snoozeNow();
    snoozed->handleKey({Key::activate, false, false, false});
    snoozed->handleKey({Key::other, true, true, false});
    EXPECT_FALSE(snoozed->hasEnded());
    snoozed->handleKey({Key::left, true, false, false});
    EXPECT_TRUE(snoozed->hasEnded());
}

TEST_F(ExerciseSessionKeys, InTheFeedbackRowUnmappedKeysAndEscLeave) {
    for (const Key key : {Key::escape, Key::other, Key::activate}) {
        const auto session = startGuarded({.card = feedbackCard(0)});
        session->complete();
        clock->advance(1);
        session->handleKey({key, true, false, false});
        EXPECT_TRUE(session->hasEnded());
        EXPECT_EQ(session->rowResult(), RowResult::noAnswer());
    }
}

TEST_F(ExerciseSessionKeys, FocusStopsAndSetFocus) {
    const auto session = startGuarded({.card = card(0), .spentReasons = {R::cantDoItHere}});
    EXPECT_EQ(session->focusStops(), (std::vector{FocusStop::done(), FocusStop::more(), FocusStop::escKey()}));
    session->setFocus(FocusStop::forReason(R::tooHard));
    EXPECT_EQ(session->focus(), std::nullopt) << "not on screen";
    session->setFocus(FocusStop::escKey());
    EXPECT_EQ(session->focus(), FocusStop::escKey());
    // The Esc key cap's stop starts a hold that runs by itself.
    press(*session, Key::activate);
    EXPECT_TRUE(session->escSelfRunning());
    press(*session, Key::tab);
    EXPECT_FALSE(session->isHoldingEsc()) << "another key gives it up";
    EXPECT_EQ(session->focus(), FocusStop::escKey());

    session->pressMore(false);
    EXPECT_EQ(session->focusStops(), (std::vector{FocusStop::forReason(R::tooHard), FocusStop::forReason(R::itHurts),
                                                  FocusStop::forReason(R::unclear), FocusStop::more()}));
    press(*session, Key::tab);
    EXPECT_EQ(session->focus(), FocusStop::forReason(R::tooHard)) << "entry of the open row";
    session->setFocus(FocusStop::more());
    press(*session, Key::activate);
    EXPECT_FALSE(session->reasonsRow());
    EXPECT_EQ(session->focus(), FocusStop::more());
    session->setFocus(std::nullopt);
    EXPECT_EQ(session->focus(), std::nullopt);

    session->snoozeNow();
    EXPECT_TRUE(session->focusStops().empty());
    session->lift();
    EXPECT_EQ(session->keyContext(), OverlayKeyContext::ended());
}

} // namespace
} // namespace brevora
