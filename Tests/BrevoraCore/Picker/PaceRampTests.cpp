/*
 * Checks how the daily number n in a PaceState rises, falls and resets. Ramp::step moves it by one
 * on the evidence of the given day records, Ramp::applyLapse lowers or resets it after a gap in
 * working days, and Ramp::update runs on a whole history and marks the day it ran. They share
 * offeredSinceChange, which a change sets to zero and a step needs at 5 or more, so a lapse also
 * holds back the next step.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Picker/Ramp.hpp"

using namespace brevora;

namespace {

const std::set<Weekday> mondayToFriday{Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                                       Weekday::friday};

// A Monday.
const LogicalDay monday(2026, 12, 14);

// The constructor lets a row stop after four numbers with a target of 3, and leaves pace to be set
// by the tests that need it.
struct Day {
    Day(int decided, int onTheSpot, int deferredFirst, int completed, int target = 3)
        : decided(decided), onTheSpot(onTheSpot), deferredFirst(deferredFirst), completed(completed),
          target(target) {}

    int decided = 0;
    int onTheSpot = 0;
    int deferredFirst = 0;
    int completed = 0;
    int target = 3;
    std::optional<Pace::Kind> pace;
};

// Lays the rows out on consecutive days from the fixed Monday, each marked as offered.
std::vector<DayRecord> records(const std::vector<Day>& days) {
    std::vector<DayRecord> result;
    LogicalDay day = monday;
    for (const auto& d : days) {
        DayRecord record(day, true, d.target);
        record.offered = true;
        record.decided = d.decided;
        record.onTheSpot = d.onTheSpot;
        record.deferredFirst = d.deferredFirst;
        record.completed = d.completed;
        record.pace = d.pace;
        result.push_back(record);
        day = day.next();
    }
    return result;
}

PaceState paceState(std::int64_t n, std::int64_t offeredDays, std::int64_t sinceChange) {
    PaceState state;
    state.n = n;
    state.offeredDays = offeredDays;
    state.offeredSinceChange = sinceChange;
    return state;
}

// Ten decided slots over five days, of which `spot` on the spot and `deferred` first deferred, with `met` days
// reaching their target of 3.
std::vector<Day> week(int spot, int deferred, int met) {
    std::vector<Day> days(5, Day{2, 0, 0, 0});
    // Spread round the five days, so 7 becomes 2, 2, 1, 1, 1. The two shares are filled
    // independently and may overlap: week(7, 5, 3) describes 12 outcomes for 10 slots, which lets
    // one row satisfy the up and the down condition together.
    for (int i = 0; i < spot; ++i) days[i % 5].onTheSpot += 1;
    for (int i = 0; i < deferred; ++i) days[i % 5].deferredFirst += 1;
    // Not wrapped round like the loops above, so met must not exceed 5.
    for (int i = 0; i < met; ++i) days[i].completed = 3;
    return days;
}

} // namespace

TEST(RampStep, MovesByOneOnlyWithEnoughEvidence) {
    struct Row {
        const char* name;
        PaceState before;
        std::vector<Day> days;
        std::int64_t n;
        std::int64_t sinceChange;
    };
    // Going up takes 10 offered days, 5 since the last change, 8 decided slots, a spot share of
    // 0.7 and 3 met days; the first row sits on the limit for all but the decided slots. Going
    // down takes a deferred share above 0.4, so 4 of 10 is not enough while 5 of 10 is. The number
    // stays within 3 to 7, and a step stopped by either end does not restart the counter.
    const Row rows[] = {
        {"up at the thresholds", paceState(4, 10, 5), week(7, 0, 3), 5, 0},
        {"too few decided", paceState(4, 10, 5), {{3, 3, 0, 3}, {2, 2, 0, 3}, {2, 2, 0, 3}}, 4, 5},
        {"too few decided to go down", paceState(4, 10, 5), {{7, 0, 7, 0}}, 4, 5},
        {"eight decided suffice", paceState(4, 10, 5), {{8, 0, 8, 0}}, 3, 0},
        {"too soon after a change", paceState(4, 10, 4), week(10, 0, 5), 4, 4},
        {"too soon to go down", paceState(4, 10, 4), week(0, 10, 0), 4, 4},
        {"too few offered days for up", paceState(4, 9, 5), week(10, 0, 5), 4, 5},
        {"spot short of 0.7", paceState(4, 10, 5), week(6, 0, 5), 4, 5},
        {"only two met days", paceState(4, 10, 5), week(10, 0, 2), 4, 5},
        {"deferred above 0.4", paceState(4, 10, 5), week(5, 5, 0), 3, 0},
        {"deferred exactly 0.4", paceState(4, 10, 5), week(0, 4, 0), 4, 5},
        {"up wins over down", paceState(4, 10, 5), week(7, 5, 3), 5, 0},
        {"ceiling keeps the counter", paceState(7, 10, 5), week(10, 0, 5), 7, 5},
        {"floor keeps the counter", paceState(3, 10, 5), week(0, 10, 0), 3, 5},
        {"no days", paceState(4, 10, 5), {}, 4, 5},
    };
    for (const auto& row : rows) {
        PaceState state = row.before;
        Ramp::step(state, records(row.days));
        EXPECT_EQ(state.n, row.n) << row.name;
        EXPECT_EQ(state.offeredSinceChange, row.sinceChange) << row.name;
        EXPECT_EQ(state.offeredDays, row.before.offeredDays) << row.name;
    }
}

TEST(RampStep, SharesAreTakenOverAllDays) {
    // 69 of 100 on the spot and 41 first deferred: not up, and down.
    PaceState state = paceState(5, 30, 9);
    // The shares are 69 / 100 and 41 / 100. The third day decides nothing but meets its target,
    // which makes three met days, so the spot share alone stands in the way of going up.
    Ramp::step(state, records({{50, 40, 10, 9, 3}, {50, 29, 31, 9, 3}, {0, 0, 0, 9, 3}}));
    EXPECT_EQ(state.n, 4);
    EXPECT_EQ(state.offeredSinceChange, 0);
}

TEST(RampStep, CountsOnlyLimitedDaysAsMeetingTheirTarget) {
    const auto run = [](std::optional<Pace::Kind> pace) {
        std::vector<Day> days = week(10, 0, 0);
        // These three days are the only ones that can meet their target, so whether n rises
        // depends entirely on how their pace is treated.
        for (int i = 0; i < 3; ++i) {
            days[i].completed = 4;
            days[i].pace = pace;
        }
        PaceState state = paceState(4, 10, 5);
        Ramp::step(state, records(days));
        return state.n;
    };
    EXPECT_EQ(run(std::nullopt), 5);
    EXPECT_EQ(run(Pace::Kind::fixed), 5);
    EXPECT_EQ(run(Pace::Kind::automatic), 5);
    EXPECT_EQ(run(Pace::Kind::noLimit), 4);
    // A day of no limit with no target still never meets it.
    std::vector<Day> zero = week(10, 0, 2);
    // With target 0 and nothing completed, a plain comparison would count this as the third met
    // day and raise n to 5.
    zero[4].target = 0;
    zero[4].pace = Pace::Kind::noLimit;
    PaceState state = paceState(4, 10, 5);
    Ramp::step(state, records(zero));
    EXPECT_EQ(state.n, 4);
}

TEST(RampLapse, LowersOnceThenResetsOnceForOneLastOfferedDay) {
    PaceState state = paceState(6, 20, 3);
    state.lastOffered = monday;
    // (today, working days between, n after, level after)
    const std::tuple<LogicalDay, int, std::int64_t, std::int64_t> runs[] = {
        {monday.adding(9), 6, 5, 1},   // Wednesday a week later
        {monday.adding(10), 7, 5, 1},  // one more day: same depth, no change
        {monday.adding(21), 14, 5, 1}, // still below the reset
        {monday.adding(22), 15, 3, 2}, // reset
        {monday.adding(40), 29, 3, 2}, // nothing more
    };
    for (const auto& [today, between, n, level] : runs) {
        ASSERT_EQ(Ramp::workDaysBetween(monday, today, mondayToFriday), between);
        Ramp::applyLapse(state, today, mondayToFriday);
        EXPECT_EQ(state.n, n) << between;
        ASSERT_TRUE(state.lapse) << between;
        EXPECT_EQ(state.lapse->level, level) << between;
        EXPECT_EQ(state.lapse->lastOffered, monday);
        EXPECT_EQ(state.offeredSinceChange, 0);
    }

    // A new offered day starts over.
    state.n = 5;
    state.lastOffered = monday.adding(42);
    Ramp::applyLapse(state, monday.adding(50), mondayToFriday); // 5 working days between
    EXPECT_EQ(state.n, 4);
    EXPECT_EQ(state.lapse, (PaceState::Lapse{monday.adding(42), 1}));
}

TEST(RampLapse, ActsOnTheGapAlone) {
    struct Row {
        const char* name;
        std::int64_t n;
        std::int64_t todayOffset; // from the last offered Monday
        std::optional<PaceState::Lapse> lapse;
        std::int64_t nAfter;
        std::optional<PaceState::Lapse> lapseAfter;
        std::int64_t sinceChangeAfter;
    };
    // Already at the deepest level, but for another day, so it must not count against the gap
    // under test.
    const PaceState::Lapse older{monday.adding(-30), 2};
    // A gap of 5 working days lowers n by one, and a long one goes straight to 3 without passing
    // through level 1. The floor also lifts a number below it, from 2 to 3. Where a lapse is
    // recorded the counter returns to 0, even if n itself stayed at 3.
    const Row rows[] = {
        {"20 work days at once", 6, 29, std::nullopt, 3, PaceState::Lapse{monday, 2}, 0},
        {"4 work days", 6, 5, std::nullopt, 6, std::nullopt, 7},
        {"5 work days", 6, 8, std::nullopt, 5, PaceState::Lapse{monday, 1}, 0},
        {"lapse of an older day", 6, 8, older, 5, PaceState::Lapse{monday, 1}, 0},
        {"at the floor, still recorded", 3, 8, std::nullopt, 3, PaceState::Lapse{monday, 1}, 0},
        {"below the floor", 2, 8, std::nullopt, 3, PaceState::Lapse{monday, 1}, 0},
        {"last offered today", 6, 0, std::nullopt, 6, std::nullopt, 7},
        {"last offered after today", 6, -10, std::nullopt, 6, std::nullopt, 7},
    };
    for (const auto& row : rows) {
        PaceState state = paceState(row.n, 20, 7);
        state.lastOffered = monday;
        state.lapse = row.lapse;
        Ramp::applyLapse(state, monday.adding(row.todayOffset), mondayToFriday);
        EXPECT_EQ(state.n, row.nAfter) << row.name;
        // An empty lapseAfter means the lapse is expected to stay as it was before the call.
        EXPECT_EQ(state.lapse, row.lapseAfter ? row.lapseAfter : row.lapse) << row.name;
        EXPECT_EQ(state.offeredSinceChange, row.sinceChangeAfter) << row.name;
    }

    // With no last offered day there is no gap to measure, so the state must come back unchanged.
    PaceState fresh;
    Ramp::applyLapse(fresh, monday, mondayToFriday);
    EXPECT_EQ(fresh, PaceState{});
}

TEST(RampUpdate, StepsFromTheLastFiveOfferedDaysBeforeToday) {
    const LogicalDay today = monday.adding(20);
    History history;
    // Six offered days before today: the oldest, full of deferrals, falls outside the window.
    for (int i = 0; i < 6; ++i) {
        DayRecord record(today.adding(-12 + 2 * i), true, 3);
        record.offered = true;
        // If the oldest day were counted, 20 of 30 slots would be deferred and n would fall; the
        // five later days alone give 10 of 10 on the spot and raise it.
        record.decided = i == 0 ? 20 : 2;
        record.onTheSpot = i == 0 ? 0 : 2;
        record.deferredFirst = i == 0 ? 20 : 0;
        record.completed = 3;
        history.setDay(record);
    }
    // Today itself and a day not offered do not count.
    DayRecord todays(today, true, 3);
    todays.offered = true;
    todays.decided = 9;
    todays.deferredFirst = 9;
    history.setDay(todays);
    DayRecord quiet(today.adding(-1), true, 3);
    quiet.decided = 9;
    quiet.deferredFirst = 9;
    history.setDay(quiet);

    PaceState state = paceState(4, 12, 5);
    // Recent enough that no lapse applies, which leaves the step as the sole cause of the change.
    state.lastOffered = today.adding(-2);
    Ramp::update(state, history, today, mondayToFriday);
    EXPECT_EQ(state.n, 5);
    EXPECT_EQ(state.offeredSinceChange, 0);
    EXPECT_EQ(state.updatedOn, today);
}

TEST(RampUpdate, ALapseLeavesNoRoomForAStepInTheSameRun) {
    const LogicalDay today = monday.adding(14); // 9 working days after the last offer
    History history;
    for (int i = 0; i < 5; ++i) {
        DayRecord record(monday.adding(-i), true, 3);
        record.offered = true;
        record.decided = 4;
        record.deferredFirst = 4;
        history.setDay(record);
    }
    // The counter starts at 9, enough for a step, but the lapse sets it to 0 first. Were both to
    // act, n would end at 4 instead of 5.
    PaceState state = paceState(6, 30, 9);
    state.lastOffered = monday;
    Ramp::update(state, history, today, mondayToFriday);
    EXPECT_EQ(state.n, 5);
    EXPECT_EQ(state.updatedOn, today);
    // Without the lapse the same days step down.
    PaceState recent = paceState(6, 30, 9);
    recent.lastOffered = today.previous();
    Ramp::update(recent, history, today, mondayToFriday);
    EXPECT_EQ(recent.n, 5);
    // Both runs end at 5, so the empty lapse is what shows that this one got there by a step.
    EXPECT_EQ(recent.lapse, std::nullopt);
}
