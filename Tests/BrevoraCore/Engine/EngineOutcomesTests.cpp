/*
 * Checks what the engine books once a card is up: endings, deferrals, swaps, withdrawals and
 * releases. OutcomeRun opens the day at 09:00, show puts a slot on screen as a decision would, and
 * the test then reports an outcome under that slot's id. The results are read in three places that
 * must agree: today's slot, the day's record in the history and the engine's pace or back-off.
 * Reports carry the slot id because one that names another slot must change nothing.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "StandInPicker.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Slot = TodayState::Slot;
using Status = Slot::Status;

// An engine around the stand-in picker, on the fixture's Wednesday.
struct OutcomeRun {
    // Comes before the engine, whose initializer takes it. Holding the pointer lets a test set
    // what the picker offers and read how many endings it was told of.
    std::shared_ptr<StandInPicker> picker = std::make_shared<StandInPicker>();
    Engine engine{EngineState::fresh(), PromptRing(), picker, StandInPicker::card("first-run"), 3,
                  std::make_shared<SeededRandomSource>(5)};
    EngineSettings settings = engineSettings();

    OutcomeRun() { engine.refresh(clock(engineToday, 9), settings); }

    // Puts a slot of the kind on screen at the time, as the decision would.
    int show(Slot::Kind kind, Date at) {
        // The slot has to be in today's list before present is called, since present ignores an id
        // it can't find. The card is named after the id, so slot 1 shows "card-1".
        auto& today = engine.state.today;
        today.lastSlotID += 1;
        today.slots.emplace_back(today.lastSlotID, kind, StandInPicker::card("card-" + std::to_string(today.lastSlotID)));
        engine.present(today.lastSlotID, today.slots.back().card, at, settings);
        return today.lastSlotID;
    }
    // Looks the slot up by id, as its position changes when the day does. The id must be one of
    // today's, because a missing one is not checked for.
    const Slot& slot(int id) const { return engine.state.today.slots.at(*engine.state.today.index(id)); }
    // Stays on the fixture's Wednesday by default, even when the engine has moved on to the next
    // day.
    const DayRecord& day(const LogicalDay& on = engineToday) const { return *engine.state.history.day(on); }
};

Date at(int hour, int minute = 0, int second = 0) { return clock(engineToday, hour, minute, second); }

} // namespace

TEST(EngineOutcomes, SettleBooksTheSlotAndTheDay) {
    struct Case {
        const char* name;
        Outcome outcome;
        Slot::Kind kind;
        std::optional<Slot::Decision> decidedBefore;
        Status status;
        // decided, onTheSpot, deferredFirst, completed, dropped
        std::array<int, 5> counters;
        std::optional<Slot::Decision> decision;
        int deferStamps;
    };
    const auto engine = Slot::Kind::engine;
    const auto firstRun = Slot::Kind::firstRun;
    const auto completion = Slot::Decision::completion;
    const auto deferral = Slot::Decision::deferral;
    // The first decision is booked once and then kept: completing after a deferral adds to
    // completed but not to decided. A release decides nothing and leaves the slot pending; a
    // timeout drops it without a decision. First runs go through the same statuses but leave all
    // five counters at zero.
    const Case cases[] = {
        {"completed on the spot", Outcome::completed, engine, std::nullopt, Status::completed, {1, 1, 0, 1, 0},
         completion, 0},
        {"completed hurt after a deferral", Outcome::completedHurt, engine, deferral, Status::completed,
         {0, 0, 0, 1, 0}, deferral, 0},
        {"too hard counts as completed", Outcome::endedTooHard, engine, std::nullopt, Status::completed,
         {1, 1, 0, 1, 0}, completion, 0},
        {"first deferral", Outcome::deferred, engine, std::nullopt, Status::pending, {1, 0, 1, 0, 0}, deferral, 1},
        {"deferred again", Outcome::deferred, engine, deferral, Status::dropped, {0, 0, 0, 0, 1}, deferral, 1},
        {"released", Outcome::released, engine, std::nullopt, Status::pending, {0, 0, 0, 0, 0}, std::nullopt, 0},
        {"timed out", Outcome::timedOut, engine, std::nullopt, Status::dropped, {0, 0, 0, 0, 1}, std::nullopt, 0},
        {"dropped", Outcome::dropped, engine, completion, Status::dropped, {0, 0, 0, 0, 1}, completion, 0},
        {"first run completed", Outcome::completed, firstRun, std::nullopt, Status::completed, {0, 0, 0, 0, 0},
         std::nullopt, 0},
        {"first run deferred", Outcome::deferred, firstRun, std::nullopt, Status::pending, {0, 0, 0, 0, 0},
         std::nullopt, 1},
        {"first run timed out", Outcome::timedOut, firstRun, std::nullopt, Status::dropped, {0, 0, 0, 0, 0},
         std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutcomeRun run;
        const int id = run.show(c.kind, at(10));
        if (c.decidedBefore) {
            // Written to the presentation's own copy of the slot, which is what ended books from;
            // the result is then read from today's list. One earlier deferral is enough for the
            // next one to drop the slot.
            run.engine.presentation->slot.firstDecision = c.decidedBefore;
            run.engine.presentation->slot.defers = 1;
        }
        run.engine.ended(id, c.outcome, RowResult::notOffered(), at(10, 5), run.settings, false);
        const auto& slot = run.slot(id);
        EXPECT_EQ(slot.status, c.status);
        EXPECT_EQ(slot.firstDecision, c.decision);
        const auto& day = run.day();
        EXPECT_EQ((std::array{day.decided, day.onTheSpot, day.deferredFirst, day.completed, day.dropped}), c.counters);
        // First runs leave stamps as well, so deferring one counts towards a back-off although the
        // day's counters ignore it.
        EXPECT_EQ(run.engine.state.today.deferTimes.size(), std::size_t(c.deferStamps));
        EXPECT_EQ(run.engine.state.history.exercises.back().presentedByEngine, c.kind == engine);
        // The picker hears about the engine's own slots alone, not about first runs.
        EXPECT_EQ(run.picker->endings, c.kind == engine ? 1 : 0);
    }
}

TEST(EngineOutcomes, RowsCountAsOfferedAndAnswered) {
    // Whatever happens to a row once it was offered, it counts as offered; a rating is what makes
    // it answered too. Unlike the decision counters, these take in first runs.
    const std::pair<RowResult, std::array<int, 2>> rows[] = {
        {RowResult::notOffered(), {0, 0}},
        {RowResult::answered(Rating::justRight), {1, 1}},
        {RowResult::noAnswer(), {1, 0}},
        {RowResult::timedOutWithAssistiveTech(), {1, 0}},
        {RowResult::released(), {1, 0}},
    };
    for (const auto& [row, counts] : rows) {
        for (const auto kind : {Slot::Kind::engine, Slot::Kind::firstRun}) {
            OutcomeRun run;
            const int id = run.show(kind, at(10));
            run.engine.ended(id, Outcome::completed, row, at(10, 1), run.settings, false);
            EXPECT_EQ((std::array{run.day().rowsOffered, run.day().rowsAnswered}), counts);
            EXPECT_EQ(run.engine.state.history.exercises.back().rowCheck.has_value(),
                      row.wasOffered() && run.engine.state.history.exercises.back().rowCheck.has_value());
        }
    }
}

TEST(EngineOutcomes, TheBackOffForecast) {
    OutcomeRun run;
    auto& today = run.engine.state.today;
    // One deferral at 10:00 counts for an hour, so until 11:00 a second one would start a
    // back-off.
    today.deferTimes = {at(10)};
    const Date leaves = at(11);
    // The forecast changes just past 11:00 and not at it, hence the next representable number. A
    // second later the stamp no longer counts and no change is due.
    EXPECT_EQ(run.engine.backoffIfDeferredChanges(at(10, 20, 30)),
              Date{std::nextafter(leaves.secondsSinceReference, INFINITY)});
    EXPECT_EQ(run.engine.backoffIfDeferredChanges(at(11)), at(11, 1));
    EXPECT_EQ(run.engine.backoffIfDeferredChanges(at(11, 0, 1)), std::nullopt);

    // A back-off lasts an hour from the deferral that starts it: 10:30 gives 11:30.
    EXPECT_EQ(run.engine.backoffIfDeferred(at(10, 30)), at(11, 30));
    today.backoffUntil = at(12);
    EXPECT_EQ(run.engine.backoffIfDeferred(at(10, 30)), at(12)) << "the later of the two";
    EXPECT_EQ(run.engine.backoffIfDeferred(at(11, 0, 1)), std::nullopt);
    EXPECT_EQ(run.engine.backoffIfDeferred(at(9, 30)), at(12)) << "a stamp later than the moment counts";

    EXPECT_EQ(run.engine.backoffEnd(at(11, 59)), at(12));
    // The end itself is already outside the back-off.
    EXPECT_EQ(run.engine.backoffEnd(at(12)), std::nullopt);
    // Nothing is running at 12:30, so resume reports false and leaves the state alone. At 11:00 it
    // ends the running back-off and clears the stamps too; otherwise the old deferral would let a
    // single new one start the next back-off.
    EXPECT_FALSE(run.engine.resume(at(12, 30)));
    EXPECT_EQ(today.deferTimes.size(), 1u) << "a passed back-off keeps the stamps";
    EXPECT_TRUE(run.engine.resume(at(11)));
    EXPECT_FALSE(today.backoffUntil);
    EXPECT_TRUE(today.deferTimes.empty());
}

TEST(EngineOutcomes, DeferralsWithinAnHourBackOff) {
    OutcomeRun run;
    auto& today = run.engine.state.today;
    run.engine.recordDefer(at(10));
    EXPECT_FALSE(today.backoffUntil);
    // The second deferral comes 59 minutes after the first, so a back-off runs for an hour from
    // it, until 11:59. By the third, at 11:29, the first stamp is 89 minutes old and goes, while
    // the one from 10:59 still counts and moves the end to 12:29.
    run.engine.recordDefer(at(10, 59));
    EXPECT_EQ(today.backoffUntil, at(11, 59));
    run.engine.recordDefer(at(11, 29));
    EXPECT_EQ(today.backoffUntil, at(12, 29)) << "extended by the third";
    EXPECT_EQ(today.deferTimes, (std::vector{at(10, 59), at(11, 29)})) << "stamps older than an hour go";

    OutcomeRun apart;
    apart.engine.recordDefer(at(10));
    // At 61 minutes apart the first stamp is too old, so this is again a first deferral.
    apart.engine.recordDefer(at(11, 1));
    EXPECT_FALSE(apart.engine.state.today.backoffUntil);
}

TEST(EngineOutcomes, ADeferralAfterTheWindowIsDroppedAtOnce) {
    OutcomeRun run;
    const int id = run.show(Slot::Kind::engine, at(17, 50));
    // The window closes at 18:00, one minute earlier, so the slot is dropped instead of kept for
    // another prompt. The deferral is still booked as the person's first decision, which is why
    // both counters read 1.
    run.engine.ended(id, Outcome::deferred, RowResult::notOffered(), at(18, 1), run.settings, false);
    EXPECT_EQ(run.slot(id).status, Status::dropped);
    EXPECT_EQ(run.day().dropped, 1);
    EXPECT_EQ(run.day().deferredFirst, 1);
}

TEST(EngineOutcomes, AShowingAcross0400BooksToItsOwnDay) {
    const LogicalDay next(2026, 5, 7);
    for (const auto kind : {Slot::Kind::engine, Slot::Kind::firstRun}) {
        OutcomeRun run;
        // Shown on Wednesday and ended at 04:10 on Thursday, after the logical day changed at
        // 04:00. The deferral must be booked on the day the card came up, not on the day it was
        // reported.
        const int id = run.show(kind, at(23, 50));
        run.engine.ended(id, Outcome::deferred, RowResult::notOffered(), clock(next, 4, 10), run.settings, false);
        const auto& today = run.engine.state.today;
        EXPECT_EQ(today.day, next);
        EXPECT_EQ(run.day().deferredFirst, kind == Slot::Kind::engine ? 1 : 0);
        EXPECT_EQ(run.day().dropped, kind == Slot::Kind::engine ? 1 : 0);
        if (kind == Slot::Kind::firstRun) {
            // A first run is not tied to the day's count, so it moves to the new day with its id.
            // Its since date stays on Wednesday, which later marks it as carried over. An engine
            // slot ends with its own day and is booked there as dropped.
            ASSERT_EQ(today.slots.size(), 1u);
            EXPECT_EQ(today.slots[0].id, id);
            EXPECT_EQ(today.slots[0].status, Status::pending);
            EXPECT_EQ(today.slots[0].since, engineToday);
        } else {
            EXPECT_TRUE(today.slots.empty());
        }
    }
}

TEST(EngineOutcomes, LiftingHoldsTheFirstRunUntilLifted) {
    OutcomeRun run;
    const int id = run.show(Slot::Kind::engine, at(10));
    // The last argument says that the card is still leaving the screen. The ending is booked now,
    // but lifting keeps the slot's id, and until it is cleared no first run may be shown or
    // deferred.
    run.engine.ended(id, Outcome::completed, RowResult::notOffered(), at(10, 2), run.settings, true);
    EXPECT_EQ(run.engine.lifting, id);
    EXPECT_TRUE(run.engine.tryOne(at(10, 3), run.settings).empty());
    EXPECT_FALSE(run.engine.deferFirstRun(at(10, 3), run.settings));
    // A lift reported for another slot must not free this one, or a new card could come up over
    // the one still leaving.
    run.engine.lifted(id + 1);
    EXPECT_EQ(run.engine.lifting, id);
    run.engine.lifted(id);
    const auto effects = run.engine.tryOne(at(10, 4), run.settings);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0], Engine::Effect::presentFirstRun(id + 1, StandInPicker::card("first-run")));
    EXPECT_EQ(run.slot(id + 1).presentations, 1);
}

TEST(EngineOutcomes, TheFirstRunDeferredThenOfferedKeepsItsSlot) {
    OutcomeRun run;
    // The picker's own first-run card goes ahead of the one the engine was built with, which is
    // used when the picker has none, as in the lifting test above.
    run.picker->firstRun = StandInPicker::card("picker-first-run");
    EXPECT_TRUE(run.engine.deferFirstRun(at(10), run.settings));
    EXPECT_FALSE(run.engine.deferFirstRun(at(10, 1), run.settings)) << "one pending first run at a time";
    const int id = run.engine.state.today.lastSlotID;
    // Deferring makes a pending slot that has not been shown. Presenting it later reuses that
    // slot, so the id stays the same and the count goes from 0 to 1.
    EXPECT_EQ(run.slot(id).presentations, 0);
    const auto effects = run.engine.presentFirstRun(at(10, 5), run.settings);
    ASSERT_TRUE(effects);
    EXPECT_EQ(*effects, std::vector{Engine::Effect::presentFirstRun(id, StandInPicker::card("picker-first-run"))});
    EXPECT_EQ(run.slot(id).presentations, 1);
    EXPECT_EQ(run.slot(id).status, Status::onScreen);
    EXPECT_FALSE(run.day().offered) << "a first run is not an offer of the pace";
    EXPECT_EQ(run.engine.state.pace.offeredDays, 0);
}

TEST(EngineOutcomes, AWithdrawalUndoesTheStart) {
    OutcomeRun run;
    // The earlier showing matters: after the withdrawal the last start must return to 10:00, not
    // to nothing, or the spacing for the next prompt would be measured wrongly.
    const int first = run.show(Slot::Kind::engine, at(10));
    run.engine.ended(first, Outcome::completed, RowResult::notOffered(), at(10, 2), run.settings, false);
    const int id = run.show(Slot::Kind::engine, at(11));
    // An id that is not on screen is refused and leaves the showing up for the real withdrawal.
    EXPECT_FALSE(run.engine.withdrawn(id + 1, at(11), run.settings));
    EXPECT_TRUE(run.engine.withdrawn(id, at(11), run.settings));
    const auto& today = run.engine.state.today;
    EXPECT_EQ(today.lastPresentationStart, at(10));
    EXPECT_EQ(today.presentationStarts, std::vector{at(10)});
    EXPECT_EQ(run.slot(id).status, Status::pending);
    EXPECT_EQ(run.slot(id).presentations, 0);
    EXPECT_EQ(run.day().presentations, 1);
    // The day was already offered through the first showing, so undoing the second takes back its
    // presentation but neither the day's mark nor the pace's count of one.
    EXPECT_TRUE(run.day().offered);
    EXPECT_EQ(run.engine.state.pace.offeredDays, 1);
    EXPECT_FALSE(run.engine.presentation);
}

TEST(EngineOutcomes, ReleasedBooksAPendingSlotOrEndsALift) {
    OutcomeRun run;
    // With nothing on screen and nothing lifting there is nothing to release, and the result says
    // so.
    EXPECT_FALSE(run.engine.released(at(10), run.settings));
    // A lift without a presentation: releasing just ends it and books no exercise.
    run.engine.lifting = 4;
    EXPECT_TRUE(run.engine.released(at(10), run.settings));
    EXPECT_FALSE(run.engine.lifting);

    const int id = run.show(Slot::Kind::engine, at(10, 30));
    EXPECT_TRUE(run.engine.released(at(10, 31), run.settings));
    // Released is not a choice against the exercise, so the slot stays pending and may be offered
    // again. The record has no row, and the picker is still told of the ending.
    EXPECT_EQ(run.slot(id).status, Status::pending);
    const auto& record = run.engine.state.history.exercises.back();
    EXPECT_EQ(record.outcome, Outcome::released);
    EXPECT_FALSE(record.rowCheck);
    EXPECT_EQ(run.picker->endings, 1);
}

TEST(EngineOutcomes, SwapsReplaceTheCardAndRememberTheMovesSwappedAway) {
    OutcomeRun run;
    const int id = run.show(Slot::Kind::engine, at(10));
    // A swap for another slot, and one for which the picker has nothing, both give no card.
    // Neither may leave an entry, since the list later says which moves to avoid.
    EXPECT_FALSE(run.engine.swap(id + 1, SwapReason::cantDoItHere, at(10), run.settings).card);
    run.picker->offers = false;
    EXPECT_FALSE(run.engine.swap(id, SwapReason::cantDoItHere, at(10), run.settings).card);
    EXPECT_TRUE(run.engine.presentation->swaps.empty());
    run.picker->offers = true;
    run.engine.swap(id, SwapReason::cantDoItHere, at(10, 1), run.settings);
    run.engine.swap(id, SwapReason::tooHard, at(10, 2), run.settings);
    run.engine.swap(id, SwapReason::cantDoItHere, at(10, 3), run.settings);
    // What the picker was given at the third swap: the two moves swapped away before it. The card
    // then on screen, card-1++, is not among them.
    EXPECT_EQ(run.picker->lastShowing, (std::set{MoveID("card-1"), MoveID("card-1+")}));
    EXPECT_EQ(run.engine.presentation->swaps.size(), 3u);
    EXPECT_EQ(run.slot(id).card.version, VersionID("card-1+++"));
    // The deferral leaves the slot pending with the last card, so a reoffer starts from that one,
    // while the history keeps all three swaps.
    run.engine.ended(id, Outcome::deferred, RowResult::notOffered(), at(10, 5), run.settings, false);
    EXPECT_EQ(run.slot(id).card.version, VersionID("card-1+++")) << "a swapped-away card is not offered again";
    EXPECT_EQ(run.engine.state.history.exercises.back().swaps.size(), 3u);
}

TEST(EngineOutcomes, ALateReportChangesNothing) {
    OutcomeRun run;
    const int id = run.show(Slot::Kind::engine, at(10));
    // A full copy, so the comparison below covers the whole state and not just the slot. An ending
    // under an unknown id returns an empty result and leaves the card up for its own report.
    const auto before = run.engine.state;
    EXPECT_EQ(run.engine.ended(id + 1, Outcome::completed, RowResult::notOffered(), at(10, 1), run.settings, false),
              EndResult{});
    EXPECT_EQ(run.engine.state, before);
    EXPECT_TRUE(run.engine.presentation);
}
