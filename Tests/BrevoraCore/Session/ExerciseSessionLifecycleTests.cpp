/*
 * Checks when an exercise session changes phase, what outcome it decides and when it ends, by
 * moving a manual clock and calling the session as its owner would. The usual path goes from
 * counting to ready, when the countdown runs out or the agent finishes, then through Done and
 * perhaps a feedback row to the end. The fixture records the outcome and the end as separate
 * calls, and tests compare their order, number and times. Other tests cover the session's lifetime
 * while timers are pending, the fields its observers hear about and the status line read from a
 * live session.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Session/StatusLineContent.hpp"
#include "SessionFixture.hpp"

namespace brevora {
namespace {

using sessiontest::sameTime;
using Kind = Announcement::Kind;

class ExerciseSessionLifecycle : public sessiontest::SessionFixture {};

// Every ending, each from creation on a 5 s card: what is decided and when the overlay lifts.
TEST_F(ExerciseSessionLifecycle, EveryEndingDecidesOnceAndLiftsOnTime) {
    // One ending per row. The script receives the fixture as well as the session so that it can
    // move the clock between its steps, and acknowledgement is what the fixture's ending hands
    // back when the session asks.
    struct Case {
        const char* name;
        ExerciseSession::Start start;
        std::optional<Acknowledgement> acknowledgement;
        std::function<void(ExerciseSession&, SessionFixture&)> script;
        Outcome outcome;
        RowResult row;
        TimeInterval liftAt; // after t0
    };
    const auto plain = ExerciseSession::Start{.card = card(5)};
    const auto asking = ExerciseSession::Start{.card = feedbackCard(5)};
    const auto assistive = ExerciseSession::Start{.card = feedbackCard(5), .assistiveTech = true};
    // The time is counted from t0, not from the step before, so chained steps each name their own
    // moment. The returned function copies t and act because it runs long after this call has
    // returned.
    const auto at = [](TimeInterval t, std::function<void(ExerciseSession&)> act) {
        return [t, act](ExerciseSession& s, SessionFixture& f) {
            f.runTo(f.t0 + t);
            act(s);
        };
    };
    // Joins two steps into one script, the first run to its end before the second.
    const auto then = [](auto first, auto second) {
        return [first, second](ExerciseSession& s, SessionFixture& f) {
            first(s, f);
            second(s, f);
        };
    };
    // A 5 s card unlocks at this very moment. runTo also runs the timers due at its target time,
    // so complete finds the session ready.
    const auto done = at(5, [](ExerciseSession& s) { s.complete(); });
    // The lift times follow from the last act. Done at 5 lifts at 6.25, or at 6.85 when the tenth
    // completion gives news. An answer at 6 lifts after 0.7 s when quiet, 2.5 s with a change and
    // 4 s with the stop message. A row nobody answers lifts at 9.65, or 16 s later with assistive
    // technology. A Tab in the row stops that time-out, which leaves the safety time-out at 5 +
    // 180 = 185.
    const std::vector<Case> cases{
        {"done without a row", plain, {}, done, Outcome::completed, RowResult::notOffered(), 6.25},
        {"done with news", {.card = card(5), .lifetimeCompletedBefore = 9}, {}, done, Outcome::completed,
         RowResult::notOffered(), 6.85},
        {"answered quietly", asking, {}, then(done, at(6, [](auto& s) { s.answer(Rating::justRight); })),
         Outcome::completed, RowResult::answered(Rating::justRight), 6.7},
        {"answered with news of a change", asking, Acknowledgement::harderNextTime(),
         then(done, at(6, [](auto& s) { s.answer(Rating::tooEasy); })), Outcome::completed,
         RowResult::answered(Rating::tooEasy), 8.5},
        {"answered with the stop message", asking, Acknowledgement::stopMessage(),
         then(done, at(6, [](auto& s) { s.answer(Rating::tooHard); })), Outcome::completed,
         RowResult::answered(Rating::tooHard), 10},
        {"row left", asking, {}, done, Outcome::completed, RowResult::noAnswer(), 9.65},
        {"row left with assistive technology", assistive, {}, done, Outcome::completed,
         RowResult::timedOutWithAssistiveTech(), 25.65},
        {"finished before the row", asking, {}, then(done, at(5.5, [](auto& s) { s.finishNow(); })),
         Outcome::completed, RowResult::notOffered(), 5.5},
        {"finished at the row", asking, {}, then(done, at(6, [](auto& s) { s.finishNow(); })), Outcome::completed,
         RowResult::noAnswer(), 6},
        {"released before the row", asking, {}, then(done, at(5.5, [](auto& s) { s.release(); })),
         Outcome::completed, RowResult::notOffered(), 5.5},
        {"released at the row", asking, {}, then(done, at(6, [](auto& s) { s.release(); })), Outcome::completed,
         RowResult::released(), 6},
        {"snoozed", plain, {}, at(2, [](auto& s) { s.escDown(); }), Outcome::deferred, RowResult::notOffered(), 6.45},
        {"ended by a reason", plain, {}, at(5, [](auto& s) {
             // The card is ready at 5 s, so tooHard ends the exercise; while counting it would ask
             // for a swap. Without an acknowledgement the lift follows 0.27 s later.
             s.pressMore(false);
             s.choose(SwapReason::tooHard);
         }),
         Outcome::endedTooHard, RowResult::notOffered(), 5.27},
        {"released while counting", plain, {}, at(2, [](auto& s) { s.release(); }), Outcome::released,
         RowResult::notOffered(), 2},
        {"released when ready", plain, {}, at(7, [](auto& s) { s.release(); }), Outcome::released,
         RowResult::notOffered(), 7},
        {"safety time-out when ready", plain, {}, [](auto&, auto&) {}, Outcome::timedOut, RowResult::notOffered(),
         185},
        {"safety time-out at a row waiting for the keyboard", asking, {},
         then(done, at(6, [](auto& s) { s.handleKey({OverlayKeyEvent::Key::tab, true, false, false}); })),
         Outcome::completed, RowResult::noAnswer(), 185},
        {"lifted with no outcome", plain, {}, at(3, [](auto& s) { s.lift(); }), Outcome::timedOut,
         RowResult::notOffered(), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        endings.clear();
        // A new scheduler puts each case back at t0, so that liftAt means the same in every row.
        clock = std::make_shared<ManualScheduler>(t0);
        ending = saying(c.acknowledgement);
        const auto session = start(c.start);
        c.script(*session, *this);
        // Runs well past the latest lift, 185 s, so that a second outcome or end from a leftover
        // timer would show in the count below.
        clock->advance(400);
        // The outcome is reported first and the end after it, once each. This has to be an ASSERT
        // because the next lines index into the list.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].kind, Call::Kind::outcome);
        EXPECT_EQ(calls[1].kind, Call::Kind::end);
        EXPECT_EQ(calls[1].outcome, c.outcome);
        EXPECT_EQ(session->outcome(), c.outcome);
        EXPECT_EQ(session->rowResult(), c.row);
        EXPECT_EQ(endings.at(0).row, c.row);
        EXPECT_TRUE(sameTime(calls[1].at, t0 + c.liftAt));
        EXPECT_TRUE(session->hasEnded());
    }
}

TEST_F(ExerciseSessionLifecycle, EndsAreReportedOnceWhateverComesAfter) {
    const auto session = startGuarded();
    session->release();
    session->release();
    session->lift();
    session->finishNow();
    // The session has ended, so this is not even recorded: agentFinished stays false below.
    session->agentDidFinish();
    clock->advance(400);
    EXPECT_EQ(outcomeCalls(), 1);
    EXPECT_TRUE(endedAt());
    EXPECT_EQ(session->outcome(), Outcome::released);
    EXPECT_FALSE(session->agentFinished());

    // After a lift nothing is decided or ended again, from any path.
    calls.clear();
    const auto lifted = startGuarded();
    // The agent finishing makes Done available at once. With no feedback row the lift comes 1.25 s
    // after Done, inside the 2 s that follow, so both calls are in before the late release and
    // complete.
    lifted->agentDidFinish();
    lifted->complete();
    clock->advance(2);
    ASSERT_EQ(calls.size(), 2u);
    lifted->release();
    lifted->complete();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ExerciseSessionLifecycle, TheCountdownUnlocksDoneAndTheSafetyTimeOutFollowsTheCard) {
    // A card of no seconds is ready when its unlock timer runs, not inside creation.
    const auto instant = start({.card = card(0)});
    EXPECT_EQ(instant->phase(), Phase::counting);
    // A countdown of no length counts as complete, so the progress is 1 even while the phase is
    // still counting.
    EXPECT_EQ(instant->unlockProgress(t0), 1);
    // Moving the clock by nothing still runs the timers that are due now.
    clock->advance(0);
    EXPECT_EQ(instant->phase(), Phase::ready);
    // Ends this session so that its safety time-out cannot add an end to the calls read below.
    instant->release();

    calls.clear();
    announcements.clear();
    const auto session = start({.card = card(20), .agentWorking = true});
    EXPECT_EQ(session->unlockAt(), t0 + 20);
    // Five of 20 s give 0.25. Past the unlock time the progress stays at 1 instead of growing to
    // 2.
    EXPECT_EQ(session->unlockProgress(t0 + 5), 0.25);
    EXPECT_EQ(session->unlockProgress(t0 + 40), 1);
    runTo(t0 + 19.999);
    EXPECT_EQ(session->phase(), Phase::counting);
    runTo(t0 + 20);
    EXPECT_EQ(session->phase(), Phase::ready);
    EXPECT_EQ(session->readyAt(), t0 + 20);
    EXPECT_EQ(announced(), std::vector{Kind::doneReady});
    // A new turn of the agent does not lock Done again.
    session->agentDidFinish();
    session->agentDidStart();
    EXPECT_EQ(session->phase(), Phase::ready);
    EXPECT_TRUE(session->agentWorking());
    EXPECT_EQ(announced(), std::vector{Kind::doneReady});
    // The safety time-out is the card's 20 s plus 180, counted from the start, so it falls at 200.
    runTo(t0 + 199.999);
    EXPECT_FALSE(endedAt());
    runTo(t0 + 200);
    EXPECT_TRUE(sameTime(endedAt().value(), t0 + 200));
    EXPECT_EQ(session->outcome(), Outcome::timedOut);
}

TEST_F(ExerciseSessionLifecycle, TheAgentFinishingReadiesAtOnceAndOnlyOnce) {
    const auto session = start({.card = card(30), .agentWorking = true});
    clock->advance(4);
    session->agentDidFinish();
    EXPECT_EQ(session->phase(), Phase::ready);
    EXPECT_EQ(session->readyAt(), t0 + 4);
    EXPECT_TRUE(session->agentFinished());
    EXPECT_FALSE(session->agentWorking());
    // Passes the moment, 30 s after the start, when the countdown would have run out. A second
    // doneReady here would mean that the unlock still acted on a session already ready.
    clock->advance(30);
    EXPECT_EQ(announced(), std::vector{Kind::doneReady});

    // After Done it only records the agent's state.
    session->complete();
    session->agentDidStart();
    session->agentDidFinish();
    EXPECT_EQ(session->phase(), Phase::done);
    EXPECT_TRUE(session->agentFinished());
}

TEST_F(ExerciseSessionLifecycle, TheSideSwitchCueComesAtItsMillisecondOnlyWhileCounting) {
    ExerciseCard sided = card(30);
    sided.switchCue = ExerciseCard::SwitchCue{.text = "Switch sides", .at = 12.5};
    const auto session = start({.card = sided});
    // One millisecond before the cue there must be neither an announcement nor a text to show.
    runTo(t0 + 12.499);
    EXPECT_TRUE(announcements.empty());
    EXPECT_EQ(session->switchCue(t0 + 12.499), std::nullopt);
    runTo(t0 + 12.5);
    ASSERT_EQ(announced(), std::vector{Kind::switchSides});
    EXPECT_EQ(announcements[0].cue, "Switch sides");
    EXPECT_EQ(session->switchCue(t0 + 13), "Switch sides");
    // The same moment that gave the cue above now gives none: the text depends on the phase as
    // well as on the time.
    session->agentDidFinish();
    EXPECT_EQ(session->switchCue(t0 + 13), std::nullopt);

    // Once ready, the cue's timer says nothing.
    announcements.clear();
    const auto finished = start({.card = sided});
    finished->agentDidFinish();
    clock->advance(13);
    EXPECT_EQ(announced(), std::vector{Kind::doneReady});

    // A cue time that is no number arms nothing; the card still runs.
    announcements.clear();
    // NaN compares false with every number, so a plain range check could let it through to the
    // scheduler.
    sided.switchCue->at = std::nan("");
    const auto odd = start({.card = sided});
    clock->advance(31);
    EXPECT_EQ(odd->phase(), Phase::ready);
    EXPECT_EQ(announced(), std::vector{Kind::doneReady});
}

TEST_F(ExerciseSessionLifecycle, DoneWaitsForReadyAndTheClosedRowAndPicksTheRewardLine) {
    const auto session = startGuarded({.card = card(5), .completedBefore = 3});
    // Done is ignored twice in this test: here because the countdown still runs, and below, once
    // ready, because the More row is open.
    session->complete();
    EXPECT_EQ(session->phase(), Phase::counting);
    runTo(t0 + 5);
    session->pressMore(false);
    session->complete();
    EXPECT_EQ(session->phase(), Phase::ready);
    // Closes the row again, which is why rowCancelled stands between doneReady and reward in the
    // announcements.
    session->pressMore(false);
    session->complete();
    EXPECT_EQ(session->phase(), Phase::done);
    EXPECT_EQ(session->doneAt(), t0 + 5);
    EXPECT_EQ(session->rewardLine(), RewardLine::today(4));
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(announced(), (std::vector{Kind::doneReady, Kind::rowCancelled, Kind::reward}));
    // Pressing Done again leaves at once.
    session->complete();
    EXPECT_TRUE(sameTime(endedAt().value(), t0 + 5));

    // The rows show which line wins when several fit. The first completion ever beats a step up,
    // so does the tenth, and a step up beats the day's count. With no lifetime count the day's
    // count decides, and 3 before gives today(4).
    struct Line {
        int completedBefore;
        std::optional<int> lifetimeBefore;
        bool stepUp;
        RewardLine line;
    };
    for (const Line& c : std::vector<Line>{
             {0, 0, true, RewardLine::firstEver()},
             {2, 9, true, RewardLine::milestone(10)},
             {2, 10, true, RewardLine::stepUp()},
             {0, std::nullopt, false, RewardLine::firstToday()},
             {3, std::nullopt, false, RewardLine::today(4)},
         }) {
        const auto s = start({.card = card(0), .completedBefore = c.completedBefore,
                              .lifetimeCompletedBefore = c.lifetimeBefore});
        // Also checks the argument: the session must ask about the card it is showing, or the step
        // up is refused.
        s->stepUpEarned = [&](const ExerciseCard& asked) { return asked == s->card() && c.stepUp; };
        // Lets the unlock timer of the 0 s card run; without it complete would find the session
        // still counting.
        clock->advance(0);
        s->complete();
        EXPECT_EQ(s->rewardLine(), c.line);
        s->release();
    }
}

TEST_F(ExerciseSessionLifecycle, ASessionDroppedWithTimersPendingIsFreedAndRunsNothing) {
    std::weak_ptr<ExerciseSession> weak;
    {
        auto session = start({.card = feedbackCard(5)});
        session->onAnnounce = [this](const Announcement& a) { announcements.push_back(a); };
        weak = session;
        clock->advance(5);
        // Leaves timers pending when the scope ends. No outcome has been reported yet, since this
        // card still has a feedback row to come, and that is why calls is expected to stay empty.
        session->complete();
    }
    // Pending timers must not own the session. If one held a shared pointer, the session would
    // outlive its owner and go on announcing.
    EXPECT_TRUE(weak.expired());
    announcements.clear();
    clock->advance(400);
    EXPECT_TRUE(announcements.empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(ExerciseSessionLifecycle, AnOwnerMayDropTheSessionInsideOnEnd) {
    // The end can come from a timer or from inside a call the owner makes, and in both the session
    // must survive until its own code has returned.
    for (const bool fromTimer : {false, true}) {
        std::shared_ptr<ExerciseSession> held = start({.card = card(5)});
        std::weak_ptr<ExerciseSession> weak = held;
        // Captures held by reference, so the callback gives up the owner's pointer while the
        // session is still in the middle of ending.
        held->onEnd = [&held](Outcome) { held.reset(); };
        clock->advance(5);
        if (fromTimer) {
            held->complete();
            clock->advance(2);
        } else {
            held->release();
        }
        EXPECT_EQ(held, nullptr);
        EXPECT_TRUE(weak.expired());
        // Runs whatever is left in the scheduler, which must not touch the freed session.
        clock->advance(400);
    }
}

TEST_F(ExerciseSessionLifecycle, ObserversHearOfChangesOnly) {
    const auto session = startGuarded({.card = card(5), .agentWorking = true});
    std::vector<ExerciseSession::Field> heard;
    const auto id = session->addObserver([&](ExerciseSession::Field field) { heard.push_back(field); });
    using F = ExerciseSession::Field;
    // The cases run in order on one session, so each starts from the state the one before left
    // behind. The expected lists are exact: order matters, and a field written twice in one act is
    // listed twice.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<F> expected;
    };
    // Used by the last case. The agent has finished by then, so the new card is ready at once:
    // readyAt changes, but phase stays the same and is not heard.
    swapResult = swapTo(card(8, "shoulder-roll"));
    const std::vector<Case> cases{
        {"equal write", [&] { session->agentDidStart(); }, {}},
        {"change", [&] { session->agentDidFinish(); }, {F::agentFinished, F::agentWorking, F::phase, F::readyAt}},
        {"equal write of the tuple", [&] { session->escUp(); }, {}},
        {"tuple writes", [&] {
             session->escDown();
             session->escUp();
         },
         {F::escRelease, F::escHeldAt, F::escHeldAt, F::escRelease, F::escRelease}},
        {"row opens", [&] { session->pressMore(false); }, {F::chosen, F::reasonsRow}},
        {"in-place row change", [&] {
             // Tab changes the open row in place, by marking it as navigated, and observers must
             // hear of that as they do of a row being opened or closed.
             session->handleKey({OverlayKeyEvent::Key::tab, true, false, false});
         },
         {F::reasonsRow, F::focus}},
        {"append by a swap", [&] { session->choose(SwapReason::cantDoItHere); },
         {F::chosen, F::reasonsRow, F::rowClosedAt, F::swaps, F::previousCard, F::card, F::swappedAt, F::startedAt,
          F::unlockAt, F::readyAt, F::focus}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before the half second passes, so a field changed by a timer in that time would
        // also break the case.
        heard.clear();
        clock->advance(0.5);
        c.act();
        EXPECT_EQ(heard, c.expected);
    }
    session->removeObserver(id);
    heard.clear();
    // A release does change the session, so silence here shows that the observer is really gone.
    session->release();
    EXPECT_TRUE(heard.empty());
}

TEST_F(ExerciseSessionLifecycle, TheStatusLineFollowsALiveSession) {
    using Content = StatusLineContent;
    using Half = StatusLineContent::AgentHalf;
    const auto session = startGuarded({.card = card(30), .agentWorking = true});
    // The wording depends on the time asked about, which lets the same forecast serve both the
    // early hold and the snooze after t0 + 100 at the end.
    session->snoozeForecast = [this](Date at) {
        return at > t0 + 100 ? SnoozeCopy::paused("10:30") : SnoozeCopy::nextPrompt();
    };
    EXPECT_EQ(Content::of(*session, clock->now()), Content::exercise(Half::working()));
    session->escDown();
    EXPECT_EQ(Content::of(*session, clock->now()), Content::holding(SnoozeCopy::nextPrompt()));
    // Shorter than the full hold, so letting go starts the drain instead of a snooze.
    clock->advance(1);
    session->escUp();
    // The drain keeps the snooze wording while its progress is above 0.001.
    const Date released = clock->now();
    // The status line is worked out for the time passed in, so later moments can be read without
    // moving the clock.
    EXPECT_EQ(Content::of(*session, released + 0.3), Content::holding(SnoozeCopy::nextPrompt()));
    EXPECT_EQ(Content::of(*session, released + 0.32), Content::exercise(Half::working()));

    // Done with an answer's acknowledgement, then a snooze fixed at its wording.
    ending = saying(Acknowledgement::easierNextTime());
    const auto asked = startGuarded({.card = feedbackCard(0)});
    asked->complete();
    EXPECT_EQ(Content::of(*asked, clock->now()), Content::reward(RewardLine::firstToday()));
    clock->advance(1);
    asked->answer(Rating::tooHard);
    EXPECT_EQ(Content::of(*asked, clock->now()), Content::forAnswer(Acknowledgement::easierNextTime()));

    // Goes past the 100 s at which the forecast changes, so the snooze below must say paused and
    // not name the next prompt.
    runTo(t0 + 101);
    const auto snoozed = startGuarded();
    snoozed->snoozeForecast = session->snoozeForecast;
    snoozed->snoozeNow();
    EXPECT_EQ(Content::of(*snoozed, clock->now()), Content::holding(SnoozeCopy::paused("10:30")));
}

} // namespace
} // namespace brevora
