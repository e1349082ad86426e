/*
 * Tests how the engine carries its state from one day to the next. Most tests prepare a state by
 * hand, pass it through makeEngine, then send an event at a chosen time or call rollOver directly
 * and read engine.state. A day here turns at 04:00, so earlier hours still count to the day
 * before. A roll-over renews the slots, opens a record in the history and lets the automatic pace
 * ramp. The last tests follow settings, a new salt and erasing into the model and the prompt ring.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Slot = TodayState::Slot;

// The status is no constructor argument, so it is set afterwards. The card stays empty because
// these tests look only at id, kind, status and day.
Slot slot(int id, Slot::Kind kind, Slot::Status status) {
    Slot s(id, kind, ExerciseCard{});
    s.status = status;
    return s;
}

// Today is the fixture's Wednesday with an engine slot and a first-run slot waiting, one done, and a back-off
// that started at 03:40 of Thursday morning.
EngineState stateWithSlots() {
    auto state = EngineState::fresh();
    state.today.day = engineToday;
    state.today.slots = {slot(4, Slot::Kind::engine, Slot::Status::completed),
                         slot(5, Slot::Kind::engine, Slot::Status::pending),
                         slot(6, Slot::Kind::firstRun, Slot::Status::pending)};
    // The slots are placed here directly, so the counter is set to match the highest id in use.
    state.today.lastSlotID = 6;
    state.today.presentationStarts = {clock(engineToday, 16)};
    state.today.lastPresentationStart = clock(engineToday, 16);
    // Both times fall on Thursday's date but before 04:00, so they still belong to Wednesday. The
    // back-off runs an hour from the second one, to 04:40, and so reaches across the turn of the
    // day.
    state.today.deferTimes = {clock(engineToday.next(), 3, 30), clock(engineToday.next(), 3, 40)};
    state.today.backoffUntil = clock(engineToday.next(), 4, 40);
    state.pace.updatedOn = engineToday;
    return state;
}

} // namespace

TEST(EngineDay, TheFirstEventSetsUpTheDay) {
    auto engine = makeEngine();
    const auto settings = engineSettings();
    engine.handle(hookEvent("a", HookEvent::Kind::stopped), MacSignals{}, settings, clock(engineToday, 10));
    const auto& today = engine.state.today;
    EXPECT_EQ(today.day, engineToday);
    EXPECT_TRUE(today.slots.empty());
    EXPECT_TRUE(today.presentationStarts.empty());
    EXPECT_EQ(engine.state.picker.feedback.rowsDay, engineToday) << "the picker's day started";
    EXPECT_EQ(engine.state.pace.updatedOn, engineToday) << "the ramp ran";
    ASSERT_EQ(engine.state.history.days.size(), 1u);
    const auto& record = engine.state.history.days.front();
    EXPECT_EQ(record.day, engineToday);
    EXPECT_TRUE(record.workDay);
    // 3 is the automatic pace of a fresh state. The record's pace stays empty for it, whereas a
    // fixed pace is noted there, as the ramp test below shows.
    EXPECT_EQ(record.target, 3);
    EXPECT_FALSE(record.pace);

    const auto before = engine.state;
    // Callers may repeat the roll-over for a day already set up, so the whole state is compared
    // and not just the slots.
    engine.rollOver(engineToday, settings);
    EXPECT_EQ(engine.state, before) << "a second roll-over on the same day changes nothing";
}

// Slot 4 is completed and goes with its day. Slot 5, pending from the engine, is dropped and
// counted on Wednesday's record. Slot 6, the first-run one, is carried over under its old id. The
// event comes at 04:10, ten minutes into the new day.
TEST(EngineDay, RollsPendingSlotsOverAt0400) {
    auto engine = makeEngine(stateWithSlots());
    const auto settings = engineSettings();
    const auto thursday = engineToday.next();
    engine.handle(hookEvent("a", HookEvent::Kind::stopped), MacSignals{}, settings, clock(thursday, 4, 10));

    const auto& today = engine.state.today;
    EXPECT_EQ(today.day, thursday);
    ASSERT_EQ(today.slots.size(), 1u);
    EXPECT_EQ(today.slots[0].id, 6);
    EXPECT_EQ(today.slots[0].kind, Slot::Kind::firstRun);
    // The slot was made without a day, so the roll-over fills in the one it leaves behind. The
    // second roll-over below must not overwrite it with Thursday.
    EXPECT_EQ(today.slots[0].since, engineToday);
    EXPECT_EQ(today.lastSlotID, 6);
    EXPECT_TRUE(today.presentationStarts.empty());
    EXPECT_EQ(today.lastPresentationStart, clock(engineToday, 16)) << "the spacing still counts";
    EXPECT_EQ(today.backoffUntil, clock(thursday, 4, 40)) << "the back-off from 03:40 still holds at 04:10";
    EXPECT_EQ(today.deferTimes.size(), 2u);
    ASSERT_NE(engine.state.history.day(engineToday), nullptr);
    EXPECT_EQ(engine.state.history.day(engineToday)->dropped, 1) << "the pending engine slot";
    EXPECT_NE(engine.state.history.day(thursday), nullptr);

    // A carried first-run slot keeps the day it first came up.
    engine.rollOver(thursday.next(), settings);
    EXPECT_EQ(engine.state.today.slots.at(0).since, engineToday);
}

TEST(EngineDay, AClockSetBackFourDaysForgetsTheTimings) {
    auto engine = makeEngine(stateWithSlots());
    const auto settings = engineSettings();
    const auto earlier = engineToday.adding(-4);
    // A clock two days back is still read as the stored day, so a small correction does not start
    // a new one. Four days back is taken at its word.
    EXPECT_EQ(engine.logicalDay(clock(engineToday.adding(-2), 12), settings), engineToday);
    EXPECT_EQ(engine.logicalDay(clock(earlier, 12), settings), earlier);
    engine.handle(hookEvent("a", HookEvent::Kind::stopped), MacSignals{}, settings, clock(earlier, 12));
    const auto& today = engine.state.today;
    EXPECT_EQ(today.day, earlier);
    // The stored times now lie ahead of the clock. Kept, the back-off until Thursday 04:40 would
    // hold for more than four days.
    EXPECT_FALSE(today.lastPresentationStart);
    EXPECT_TRUE(today.deferTimes.empty());
    EXPECT_FALSE(today.backoffUntil);
    EXPECT_EQ(engine.state.pace.updatedOn, engineToday) << "the ramp waits for a later day";
}

TEST(EngineDay, KeepsSixtyDaysOfRecords) {
    auto state = EngineState::fresh();
    // Writes 61 records, oldest first. The roll-over adds today's, which makes 62, and the two
    // oldest, 61 and 60 days back, have to go; the first one left is 59 days back.
    for (int back = 61; back >= 1; --back) state.history.setDay(DayRecord(engineToday.adding(-back), true, 3));
    auto engine = makeEngine(std::move(state));
    engine.rollOver(engineToday, engineSettings());
    const auto& days = engine.state.history.days;
    ASSERT_EQ(days.size(), 60u);
    EXPECT_EQ(days.front().day, engineToday.adding(-59));
    EXPECT_EQ(days.back().day, engineToday);
}

TEST(EngineDay, RampsTheAutomaticPaceOnceADay) {
    // Five offered days, every exercise done on the spot, each meeting its target.
    auto state = EngineState::fresh();
    for (int back = 5; back >= 1; --back) {
        DayRecord record(engineToday.adding(-back), true, 3);
        record.offered = true;
        record.decided = 2;
        record.onTheSpot = 2;
        record.completed = 3;
        state.history.setDay(record);
    }
    // The history was written directly, so the ramp's own counters are set to go with it: five
    // offered days since the last change, the latest of them yesterday.
    state.pace.offeredDays = 10;
    state.pace.offeredSinceChange = 5;
    state.pace.lastOffered = engineToday.previous();
    auto fixed = engineSettings();
    fixed.user.pace = Pace(Pace::Count::fixed(4), 45);

    auto underFixed = makeEngine(state);
    underFixed.rollOver(engineToday, fixed);
    // The whole pace value is compared, so with a fixed pace not even updatedOn moves. The target
    // of 4 below comes from the setting, not from the ramp.
    EXPECT_EQ(underFixed.state.pace, state.pace) << "only the automatic pace ramps";
    EXPECT_EQ(underFixed.state.history.day(engineToday)->target, 4);
    EXPECT_EQ(underFixed.state.history.day(engineToday)->pace, Pace::Kind::fixed);

    auto engine = makeEngine(state);
    engine.rollOver(engineToday, engineSettings());
    // One step up from the 3 of a fresh state. The ramp has to run before today's record is
    // written, or the record would still say 3.
    EXPECT_EQ(engine.state.pace.n, 4);
    EXPECT_EQ(engine.state.pace.updatedOn, engineToday);
    EXPECT_EQ(engine.state.history.day(engineToday)->target, 4) << "the fresh record takes the new number";
}

TEST(EngineDay, SettingsChangesResetTheRampOnlyOnASwitchToAutomatic) {
    const auto automatic = engineSettings();
    auto fixed = automatic;
    fixed.user.pace = Pace(Pace::Count::fixed(5), 45);
    auto quieter = automatic;
    quieter.user.sound = false;
    const Date at = clock(engineToday, 10);

    auto engine = makeEngine();
    // Any number but 0 would do, since a reset shows as 0. The three calls share this engine: a
    // change of sound, a switch away from automatic, and the switch back, which alone clears the
    // count.
    engine.state.pace.offeredSinceChange = 4;
    engine.settingsChanged(automatic, quieter, at);
    EXPECT_EQ(engine.state.pace.offeredSinceChange, 4);
    engine.settingsChanged(automatic, fixed, at);
    EXPECT_EQ(engine.state.pace.offeredSinceChange, 4);
    EXPECT_EQ(engine.state.history.day(engineToday)->target, 5) << "the housekeeping runs with the new settings";
    engine.settingsChanged(fixed, automatic, at);
    EXPECT_EQ(engine.state.pace.offeredSinceChange, 0);
}

TEST(EngineDay, SyncDayFollowsTheWorkDaysAndKeepsTheCounters) {
    auto engine = makeEngine();
    auto settings = engineSettings();
    const auto saturday = LogicalDay(2026, 5, 9);
    // Saturday is no work day in these settings, yet the prompt is counted. That count is what
    // syncDay must leave alone.
    engine.handle(hookEvent("a", HookEvent::Kind::promptSubmitted), MacSignals{}, settings, clock(saturday, 10));
    EXPECT_FALSE(engine.state.history.day(saturday)->workDay);
    settings.user.schedule.workDays.insert(Weekday::saturday);
    // The record is brought up to date in place. Replacing it with a new one would set workDay as
    // well but lose the prompt counted before.
    engine.syncDay(saturday, settings);
    const auto* record = engine.state.history.day(saturday);
    EXPECT_TRUE(record->workDay);
    EXPECT_EQ(record->prompts, 1);
}

TEST(EngineDay, ARecordWithoutTextFeaturesTrainsTheTimingHeadOnly) {
    auto engine = makeEngine();
    auto settings = engineSettings();
    settings.user.usePromptText = false;
    const Date at = clock(engineToday, 10);
    // The event does carry features; it is the setting that keeps them from the training.
    engine.handle(promptEvent("a", featuresOf("Tidy the imports")), MacSignals{}, settings, at);
    engine.handle(hookEvent("a", HookEvent::Kind::stopped), MacSignals{}, settings, at + 60);
    EXPECT_EQ(engine.state.model.trainings, 1);
    // Each head is compared with that of an untouched model, which shows where the one training
    // step went.
    EXPECT_EQ(engine.state.model.full45, ModelState().full45);
    EXPECT_NE(engine.state.model.timing45, ModelState().timing45);
}

TEST(EngineDay, PromptFeaturesOffAndANewSaltReachTheRing) {
    auto engine = makeEngine();
    const auto settings = engineSettings();
    const Date at = clock(engineToday, 10);
    engine.handle(promptEvent("a", featuresOf("Tidy the imports")), MacSignals{}, settings, at);
    // A copy, taken before the calls below, to show that setPromptsOff(false) leaves the ring as
    // it was.
    const auto logged = engine.ring;

    engine.setPromptsOff(false);
    EXPECT_EQ(engine.ring, logged);
    // A new salt clears one of the two values checked here and keeps the other, which turning
    // prompts off then clears too. The calls go from the least removed to the most, since the last
    // would hide what the salt did.
    engine.saltReplaced();
    EXPECT_FALSE(engine.ring.records()[0].v());
    EXPECT_TRUE(engine.ring.records()[0].w());
    engine.setPromptsOff(true);
    EXPECT_FALSE(engine.ring.records()[0].w());
}

TEST(EngineDay, EraseHistoryStartsAfresh) {
    auto engine = makeEngine(stateWithSlots());
    engine.handle(promptEvent("a", featuresOf("Tidy the imports")), MacSignals{}, engineSettings(),
                  clock(engineToday, 10));
    // The presentation, the lifting mark, the sessions and the ring lie outside engine.state, so
    // comparing the state alone would not show one of them left behind.
    engine.presentation = showing(9, clock(engineToday, 10));
    engine.lifting = 8;
    engine.eraseHistory();
    EXPECT_EQ(engine.state, EngineState::fresh());
    EXPECT_EQ(engine.ring, PromptRing());
    EXPECT_TRUE(engine.sessions.empty());
    EXPECT_FALSE(engine.presentation || engine.lifting);
}
