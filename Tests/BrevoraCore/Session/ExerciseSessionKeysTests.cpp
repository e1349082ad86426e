/*
 * Drives an exercise session with key events and checks what a press does to its focus, phase,
 * More row and announcements. Events go in through handleKey, and time passes when a test moves
 * the fixture's manual clock, so guards and holds end at a chosen moment. The stops that Tab and
 * the arrows move between depend on what is on screen: the buttons, an open row of reasons or the
 * feedback answers. Swap requests and announcements gather in lists held by the fixture, so a test
 * that starts several sessions empties the announcements before the act it checks.
 */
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
    // Sends a whole keystroke: a key-down that is not a repeat, then the key-up with the same
    // shift state. Tests that need a bare key-down, a repeat or a lone key-up call handleKey
    // themselves.
    static void press(ExerciseSession& session, Key key, bool shift = false) {
        session.handleKey({key, true, false, shift});
        session.handleKey({key, false, false, shift});
    }
};

TEST_F(ExerciseSessionKeys, AWholeExerciseByKeyboard) {
    swapResult = swapTo(card(20, "shoulder-roll"));
    // A session from start is still inside its type-ahead guard; one from startGuarded takes keys
    // at once.
    const auto session = start({.card = card(10), .agentWorking = true});
    // Keys typed into the agent as the overlay came up do nothing.
    press(*session, Key::tab);
    press(*session, Key::activate);
    EXPECT_EQ(session->focus(), std::nullopt);
    clock->advance(1);

    // The guard is over after this second, but the 10 s countdown is not, so the key arrives and
    // finds Done locked.
    press(*session, Key::activate);
    EXPECT_EQ(session->phase(), Phase::counting) << "Done is locked while counting";
    press(*session, Key::tab);
    EXPECT_EQ(session->focus(), FocusStop::done());
    press(*session, Key::tab);
    // There are three stops, so two Tabs from Done pass More and reach the Esc key, and a third
    // comes back round to Done.
    press(*session, Key::tab);
    EXPECT_EQ(session->focus(), FocusStop::escKey());
    press(*session, Key::tab);
    EXPECT_EQ(session->focus(), FocusStop::done()) << "wraps forward";
    press(*session, Key::tab, true);
    EXPECT_EQ(session->focus(), FocusStop::escKey()) << "wraps backward";
    press(*session, Key::left);
    EXPECT_EQ(session->focus(), FocusStop::more());

    // Opening the row by key moves the focus into it, onto its first reason. The same key pressed
    // again must not choose that reason before the user has moved.
    press(*session, Key::activate);
    ASSERT_TRUE(session->reasonsRow());
    EXPECT_TRUE(session->reasonsRow()->openedByKeyboard);
    EXPECT_EQ(session->focus(), FocusStop::forReason(R::cantDoItHere));
    press(*session, Key::activate);
    EXPECT_TRUE(session->reasonsRow()) << "Return waits for a Tab or an arrow";
    EXPECT_TRUE(swapsAsked.empty());
    // From the first reason, Left wraps to More, which closes the row's stops and acts as its
    // Cancel. Two presses of Right then go through the first reason to the second, tooHard.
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

    // The replacement's 20 s have hardly begun, so it is the agent finishing that unlocks Done
    // here.
    session->agentDidFinish();
    press(*session, Key::activate);
    EXPECT_EQ(session->phase(), Phase::done);
    EXPECT_EQ(session->focus(), std::nullopt);
    EXPECT_EQ(session->keyContext(), OverlayKeyContext::leaving());
    // A bare key-down is enough to leave after Done, even for a key with no meaning of its own.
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
    // The first arrow lands on the middle answer. From there two presses of Right go to tooHard
    // and then round to tooEasy.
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
        // Goes through fromKeyCode, so the mapping from each raw code to activation is tested
        // along with what activation does.
        session->handleKey(OverlayKeyEvent::fromKeyCode(code, true, false, false));
        EXPECT_EQ(session->phase(), Phase::done);
    }
}

// The exercise's announcement says Return presses Done, and, once Tab has moved the focus, the button in focus.
TEST_F(ExerciseSessionKeys, ReturnPressesWhatTheAnnouncementSays) {
    // A row says how many Tabs come before Return and how to recognise what Return pressed. The
    // last two also require the phase to be ready still, which shows that Done was not pressed as
    // well.
    struct Case {
        const char* name;
        int tabs;
        std::function<bool(const ExerciseSession&)> pressed;
    };
    const std::vector<Case> cases{
        {"no focus: Done", 0, [](const ExerciseSession& s) { return s.phase() == Phase::done; }},
        {"on Done", 1, [](const ExerciseSession& s) { return s.phase() == Phase::done; }},
        {"on More", 2, [](const ExerciseSession& s) { return s.reasonsRow() && s.phase() == Phase::ready; }},
        {"on the Esc key", 3, [](const ExerciseSession& s) { return s.escSelfRunning() && s.phase() == Phase::ready; }},
    };
    for (const Case& c : cases) {
        const auto session = startGuarded({.card = card(0)});
        EXPECT_TRUE(session->presentAnnouncement().text("").ends_with(
            "Press Return when done. Tab moves between the buttons, and Return presses the one in focus."));
        for (int i = 0; i < c.tabs; ++i) press(*session, Key::tab);
        // The key-down alone must act. On the Esc key it starts a hold that goes on without the
        // key being kept down.
        session->handleKey(OverlayKeyEvent::fromKeyCode(OverlayKeyEvent::KeyCode::return_, true, false, false));
        EXPECT_TRUE(c.pressed(*session)) << c.name;
    }
}

// The ends that change nothing else a screen reader reads: the More row's Cancel, and a hold that runs by itself.
TEST_F(ExerciseSessionKeys, CancelAndTheSelfRunningHoldSayWhatHappened) {
    using Kind = Announcement::Kind;
    // Each act runs on a new session, and said is the full list of announcements it may cause, in
    // order. An empty list means the act must stay silent.
    struct Case {
        const char* name;
        std::function<void(ExerciseSession&)> act;
        std::vector<Kind> said;
    };
    const auto onEscKey = [](ExerciseSession& s) {
        s.setFocus(FocusStop::escKey());
        press(s, Key::activate);
    };
    const std::vector<Case> cases{
        {"Cancel by keyboard",
         [](ExerciseSession& s) {
             s.pressMore(true);
             // The row's last stop, Cancel: Return acts once a key has moved the focus.
             press(s, Key::left);
             press(s, Key::activate);
         },
         {Kind::rowCancelled}},
        {"Cancel by pointer",
         [](ExerciseSession& s) {
             // Pressing More with the row open is Cancel, so the second call closes what the first
             // one opened.
             s.pressMore(false);
             s.pressMore(false);
         },
         {Kind::rowCancelled}},
        {"a choice closes the row unsaid", [](ExerciseSession& s) {
             s.pressMore(false);
             s.choose(R::cantDoItHere);
         }, {}},
        {"Esc closes the row for its hold", [](ExerciseSession& s) {
             // The row closes here because a hold begins, not because the user cancelled, so
             // rowCancelled must not be said.
             s.pressMore(false);
             s.escDown();
         }, {}},
        {"the Esc key's hold, given up by Tab", [&](ExerciseSession& s) {
             onEscKey(s);
             press(s, Key::tab);
         }, {Kind::holdStarted, Kind::holdGivenUp}},
        {"given up by More", [&](ExerciseSession& s) {
             onEscKey(s);
             s.pressMore(false);
         }, {Kind::holdStarted, Kind::holdGivenUp}},
        {"given up by a click", [&](ExerciseSession& s) {
             onEscKey(s);
             s.backdropClicked();
         }, {Kind::holdStarted, Kind::holdGivenUp}},
        {"held to its end", [&](ExerciseSession& s) {
             // Nobody keeps a key down in this case: the clock alone carries the hold to its end
             // and turns it into a snooze.
             onEscKey(s);
             clock->advance(ExerciseSession::escHold);
         }, {Kind::holdStarted, Kind::snoozed}},
        {"taken over by Esc and let go", [&](ExerciseSession& s) {
             // The real Esc key replaces the self-running hold. Letting it go is then the end of
             // an ordinary hold, which is not announced, so holdGivenUp is missing from the list.
             onEscKey(s);
             press(s, Key::escape);
         }, {Kind::holdStarted}},
        {"a held key let go", [](ExerciseSession& s) { press(s, Key::escape); }, {}},
    };
    for (const Case& c : cases) {
        const auto session = startGuarded();
        // Drops whatever was announced while the session started, so that the list holds the act's
        // own announcements.
        announcements.clear();
        c.act(*session);
        EXPECT_EQ(announced(), c.said) << c.name;
    }

    // The hold says the snooze it will make.
    const auto pausing = startGuarded();
    // The forecast has to be in place before the hold starts, because the holdStarted announcement
    // carries its wording.
    pausing->snoozeForecast = [](Date) { return SnoozeCopy::paused("4:30 PM"); };
    onEscKey(*pausing);
    ASSERT_FALSE(announcements.empty());
    EXPECT_EQ(announcements.back(), Announcement::holdStarted(SnoozeCopy::paused("4:30 PM")));
}

TEST_F(ExerciseSessionKeys, RepeatsNeverActAndKeyUpsNeverLeave) {
    const auto session = startGuarded();
    press(*session, Key::tab);
    // Tab put the focus on Done and this press moves it to More. If the two repeats below acted,
    // they would carry it past the Esc key and back to Done.
    session->handleKey({Key::right, true, false, false});
    session->handleKey({Key::right, true, true, false});
    session->handleKey({Key::right, true, true, false});
    EXPECT_EQ(session->focus(), FocusStop::more());

    const auto snoozed = startGuarded();
    snoozed->snoozeNow();
    // After a snooze a new key-down leaves. The key-up of an earlier press, or a key still held
    // and repeating, must not, or the overlay would vanish before its message could be read.
    snoozed->handleKey({Key::activate, false, false, false});
    snoozed->handleKey({Key::other, true, true, false});
    EXPECT_FALSE(snoozed->hasEnded());
    snoozed->handleKey({Key::left, true, false, false});
    EXPECT_TRUE(snoozed->hasEnded());
}

TEST_F(ExerciseSessionKeys, InTheFeedbackRowUnmappedKeysAndEscLeave) {
    // Activation is in this list because no answer has the focus yet: it then leaves the row
    // without an answer instead of picking one.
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
    // Spending one reason leaves three to offer, so More keeps its place among the stops.
    const auto session = startGuarded({.card = card(0), .spentReasons = {R::cantDoItHere}});
    EXPECT_EQ(session->focusStops(), (std::vector{FocusStop::done(), FocusStop::more(), FocusStop::escKey()}));
    session->setFocus(FocusStop::forReason(R::tooHard));
    EXPECT_EQ(session->focus(), std::nullopt) << "not on screen";
    session->setFocus(FocusStop::escKey());
    EXPECT_EQ(session->focus(), FocusStop::escKey());
    // The Esc key cap's stop starts a hold that runs by itself.
    press(*session, Key::activate);
    EXPECT_TRUE(session->escSelfRunning());
    // The Tab is used up by giving up the hold, so the focus stays on the Esc key instead of
    // moving on.
    press(*session, Key::tab);
    EXPECT_FALSE(session->isHoldingEsc()) << "another key gives it up";
    EXPECT_EQ(session->focus(), FocusStop::escKey());

    // With the row open, its stops replace the buttons: the unspent reasons in order, then More as
    // Cancel. The spent cantDoItHere is left out, so tooHard becomes the entry.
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

    // A snoozed session has nothing left to press, so it offers no stops at all. Lifting it then
    // changes the key context to ended.
    session->snoozeNow();
    EXPECT_TRUE(session->focusStops().empty());
    session->lift();
    EXPECT_EQ(session->keyContext(), OverlayKeyContext::ended());
}

} // namespace
} // namespace brevora
