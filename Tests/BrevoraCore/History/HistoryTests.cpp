/*
 * Checks the questions a history answers from its two logs, one of exercises in the order they
 * were appended and one of days. Most tests build logs at offsets from a fixed start day and then
 * ask about bounds, limits and outcomes. Two things recur: days passed as an upper bound are
 * themselves left out, and some walks back from the newest exercise give up after 32 misses in a
 * row. The last test covers the stored form.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;
using nlohmann::json;

namespace {
// The time is the day's ordinal times 86400, put straight into Date. The test of area counts
// builds its since the same way, so the two can be compared. A slot, present by default, marks the
// exercise as the engine's.
ExerciseRecord record(LogicalDay day, const char* move, Outcome outcome = Outcome::completed,
                      std::optional<int> slot = 1, std::optional<FocusArea> area = std::nullopt) {
    ExerciseRecord r(Date{static_cast<double>(day.ordinal()) * 86400.0}, day);
    r.slot = slot;
    r.presentedByEngine = slot.has_value();
    r.move = MoveID(move);
    r.version = VersionID(std::string(move) + "-1");
    r.outcome = outcome;
    r.area = area;
    return r;
}

DayRecord dayRecord(LogicalDay day, bool offered, int inHoursPrompts = 0, bool workDay = true) {
    DayRecord r(day, workDay, 3);
    r.offered = offered;
    r.inHoursPrompts = inHoursPrompts;
    return r;
}

// Mid-February to mid-May 2026, across the March daylight-saving change on both sides of the Atlantic.
const LogicalDay start(2026, 2, 16);
} // namespace

TEST(History, DayLogKeepsOrderAndPrunes) {
    // The days are passed out of order, and the constructor sorts them.
    History h({}, {dayRecord(start.adding(5), false), dayRecord(start, true)});
    EXPECT_EQ(h.days.front().day, start);
    h.setDay(dayRecord(start.adding(2), true));
    EXPECT_EQ(h.days[1].day, start.adding(2));
    // A second record for the same day replaces the first, so the log keeps one entry per day.
    auto replaced = dayRecord(start.adding(2), false, 9);
    h.setDay(replaced);
    EXPECT_EQ(h.days.size(), 3u);
    EXPECT_EQ(h.days[1], replaced);
    EXPECT_EQ(*h.day(start.adding(2)), replaced);
    EXPECT_EQ(h.day(start.adding(1)), nullptr);

    History p({}, {dayRecord(start, true), dayRecord(start.adding(1), true), dayRecord(start.adding(70), true)});
    // Pruning looks 60 days back from the day given: start is exactly 60 days before it and goes,
    // start + 1 is 59 days before it and stays.
    p.pruneDays(start.adding(60));
    ASSERT_EQ(p.days.size(), 2u);
    EXPECT_EQ(p.days[0].day, start.adding(1));
    EXPECT_EQ(p.days[1].day, start.adding(70));
}

TEST(History, AgentAndOfferedDayRecords) {
    History h;
    // Twenty work days with 3 prompts each, offered on the even ones. Neither of the next two
    // counts as an agent day: day 20 has just 2 prompts, and day 21 has 10 but is no work day.
    for (int i = 0; i < 20; ++i) h.setDay(dayRecord(start.adding(i), i % 2 == 0, 3));
    h.setDay(dayRecord(start.adding(20), true, 2));
    h.setDay(dayRecord(start.adding(21), true, 10, false));
    const auto agents = h.agentDays(14, start.adding(22));
    ASSERT_EQ(agents.size(), 14u);
    // The latest 14 of days 0 to 19 are 6 to 19, returned oldest first.
    EXPECT_EQ(agents.front().day, start.adding(6));
    EXPECT_EQ(agents.back().day, start.adding(19));
    // The bound is left out, so before day 3 there are days 0, 1 and 2, fewer than the 14 asked
    // for.
    EXPECT_EQ(h.agentDays(14, start.adding(3)).size(), 3u);
    const auto offered = h.offeredDayRecords(5, start.adding(20));
    ASSERT_EQ(offered.size(), 5u);
    // Going back from day 20, itself left out, the five offered days are 18, 16, 14, 12 and 10.
    EXPECT_EQ(offered.front().day, start.adding(10));
    EXPECT_EQ(offered.back().day, start.adding(18));
}

TEST(History, OfferedDaysComeFromBothLogs) {
    History h;
    h.setDay(dayRecord(start.adding(40), true));
    h.setDay(dayRecord(start.adding(45), false));
    h.append(record(start.adding(2), "a"));                    // day pruned from the day log, engine-presented
    h.append(record(start.adding(3), "b", Outcome::completed, std::nullopt));  // first run only
    h.append(record(start.adding(40), "c"));                   // both logs
    h.append(record(start.adding(50), "d"));
    // Day 2 comes from its exercise alone, day 40 is in both logs but listed once, and day 50 has
    // no day record. Day 3 is missing because its exercise has no slot, day 45 because it wasn't
    // offered.
    EXPECT_EQ(h.offeredDays(), (std::vector<LogicalDay>{start.adding(2), start.adding(40), start.adding(50)}));
    EXPECT_EQ(h.offeredDays(1, start.adding(50)), (std::vector<LogicalDay>{start.adding(40)}));
    EXPECT_EQ(h.offeredDayCount(start.adding(60), 3), 3);
    // The second argument caps the count, here 2 of the 3 days.
    EXPECT_EQ(h.offeredDayCount(start.adding(60), 2), 2);
    EXPECT_EQ(h.offeredDayCount(start.adding(41), 5), 2);
    // Given two days, the count leaves out both ends: between 2 and 50 there is just 40.
    EXPECT_EQ(h.offeredDayCount(start.adding(2), start.adding(50)), 1);
    EXPECT_EQ(h.offeredDayCount(start.adding(1), start.adding(51)), 3);
    EXPECT_EQ(h.lastOfferedDay(start.adding(40)), start.adding(2));
    EXPECT_EQ(h.lastOfferedDay(start.adding(45)), start.adding(40));
    EXPECT_EQ(h.lastOfferedDay(start.adding(2)), std::nullopt);
}

TEST(History, BackwardWalkStopsAtTheThirtySecondMiss) {
    const auto today = start.adding(80);
    for (const int misses : {31, 32}) {
        History h;
        auto old = record(today, "old");
        old.swaps = {{VersionID("x-1"), MoveID("x"), SwapReason::unclear}};
        h.append(old);
        // Appended after today's exercise but dated the day before, so the walk back meets them
        // first. After 31 misses it still reaches "old"; the 32nd ends it.
        for (int i = 0; i < misses; ++i) h.append(record(today.previous(), "other"));
        SCOPED_TRACE(misses);
        EXPECT_EQ(h.hasPresentation(today), misses == 31);
        // The two moves are the one presented and "x", which was swapped away.
        EXPECT_EQ(h.pickerMovesSeen(today).size(), misses == 31 ? 2u : 0u);
        EXPECT_EQ(h.pickerVersionsSeen(today).count(VersionID("x-1")), misses == 31 ? 1u : 0u);
        // The whole-log questions are not limited.
        EXPECT_EQ(h.movesSeen(today), (std::set<MoveID>{MoveID("old"), MoveID("x")}));
        EXPECT_EQ(h.exercisesOn(today).size(), 1u);
    }
}

TEST(History, AreaCountsWalkBackFromTheNewest) {
    const Date since{static_cast<double>(start.adding(10).ordinal()) * 86400.0};
    History h;
    // Within the range asked for, but the walk meets the 32 older exercises first and stops before
    // it.
    h.append(record(start.adding(11), "a", Outcome::completed, 1, FocusArea::legs));  // behind 32 old records
    for (int i = 0; i < 32; ++i) h.append(record(start.adding(1), "old", Outcome::completed, 1, FocusArea::neck));
    h.append(record(start.adding(12), "b", Outcome::completed, 1, FocusArea::core));
    h.append(record(start.adding(12), "c", Outcome::deferred, 1, FocusArea::core));
    h.append(record(start.adding(12), "d", Outcome::completed, 1));
    h.append(record(start.adding(13), "e", Outcome::endedTooHard, std::nullopt, FocusArea::legs));
    auto counts = h.areaCounts(since, 100);
    // Counted are "e", though it ended too hard and has no slot, and "b". The deferred "c" and
    // "d", which has no area, are not.
    EXPECT_EQ(counts.total, 2);
    EXPECT_EQ(counts.counts, (std::map<FocusArea, int>{{FocusArea::core, 1}, {FocusArea::legs, 1}}));
    // With no since nothing is too old, so the walk goes right through: "e", "b", the 32 old ones
    // and "a" make 35.
    EXPECT_EQ(h.areaCounts(std::nullopt, 100).total, 35);
    // Even with 0 the newest exercise with an area is counted.
    counts = h.areaCounts(std::nullopt, 0);
    EXPECT_EQ(counts.total, 1);
    EXPECT_EQ(counts.counts, (std::map<FocusArea, int>{{FocusArea::legs, 1}}));
}

TEST(History, CompletionsAcrossTheLog) {
    History h;
    h.append(record(start, "a"));
    h.append(record(start.adding(1), "a", Outcome::completedHurt, std::nullopt));
    h.append(record(start.adding(2), "a", Outcome::deferred));
    h.append(record(start.adding(2), "b", Outcome::timedOut));
    // The later two for "a" don't qualify: one has no slot, the other was deferred.
    EXPECT_EQ(h.lastEngineCompletion(MoveID("a"))->day, start);
    EXPECT_EQ(h.lastEngineCompletion(MoveID("b")), nullptr);
    // The completion on start + 1 has no slot and ended with completedHurt. It adds to the
    // lifetime count, yet the count for that day is 0.
    EXPECT_EQ(h.lifetimeCompleted(), 2);
    EXPECT_EQ(h.completed(start), 1);
    EXPECT_EQ(h.completed(start.adding(1)), 0);
}

TEST(History, CompletedInWeekFollowsTheCalendarsFirstWeekday) {
    // 2026-03-08 (Sunday) is the US change to summer time; 2026-03-29 the European one.
    History h;
    // One completion a day from 2 to 15 March. Of the two added on the 10th, the one that ended
    // too hard counts and the deferred one doesn't, so a full week within these days gives 7 + 1 =
    // 8.
    for (int i = 0; i < 14; ++i) h.append(record(LogicalDay(2026, 3, 2 + i), "a", Outcome::completed, std::nullopt));
    h.append(record(LogicalDay(2026, 3, 10), "a", Outcome::endedTooHard));
    h.append(record(LogicalDay(2026, 3, 10), "a", Outcome::deferred));
    const LogicalDay wednesday(2026, 3, 11);
    struct Case {
        const char* zone;
        int firstWeekday;
        int expected;
    };
    // Sunday start: Mar 8–14; Monday start: Mar 9–15; Saturday start: Mar 7–13.
    for (const auto& c : {Case{"America/New_York", 1, 8}, Case{"Europe/Berlin", 2, 8}, Case{"Asia/Riyadh", 7, 8}}) {
        const Calendar calendar(c.zone, "en_US", c.firstWeekday, 1);
        EXPECT_EQ(h.completedInWeek(wednesday, calendar), c.expected) << c.zone;
    }
    const Calendar monday("Europe/Berlin", "en_GB", 2, 4);
    // The 15th is a Sunday: with weeks from Monday it closes the week of 9 to 15 March, with weeks
    // from Sunday it opens a new one that holds a single completion.
    EXPECT_EQ(h.completedInWeek(LogicalDay(2026, 3, 15), monday), 8);
    EXPECT_EQ(h.completedInWeek(LogicalDay(2026, 3, 16), monday), 0);
    const Calendar sunday("America/New_York", "en_US", 1, 1);
    EXPECT_EQ(h.completedInWeek(LogicalDay(2026, 3, 15), sunday), 1);
    // Weeks before 1970 use the same floor arithmetic.
    History old;
    // A Sunday. The week of Thursday 1 January 1970 starts on 29 December when counted from Monday
    // and misses it, but on 28 December when counted from Sunday.
    old.append(record(LogicalDay(1969, 12, 28), "a"));
    EXPECT_EQ(old.completedInWeek(LogicalDay(1970, 1, 1), monday), 0);
    EXPECT_EQ(old.completedInWeek(LogicalDay(1970, 1, 1), sunday), 1);
}

TEST(History, StoredForm) {
    History h;
    h.append(record(start, "a", Outcome::completed, 1, FocusArea::hips));
    h.setDay(dayRecord(start, true, 4));
    EXPECT_EQ(json(h).get<History>(), h);
    auto missingDays = json(h);
    missingDays.erase("days");
    EXPECT_THROW((void)missingDays.get<History>(), DecodingError);
    auto badRecord = json(h);
    badRecord["exercises"][0].erase("row");
    EXPECT_THROW((void)badRecord.get<History>(), DecodingError);
    // Reading keeps the stored order.
    auto unsorted = json::parse(R"({"exercises":[],"days":[{"day":"2026-03-02"},{"day":"2026-03-01"}]})");
    // Unlike the constructor, reading doesn't sort, so 2 March stays in front of 1 March.
    EXPECT_EQ(unsorted.get<History>().days.front().day, LogicalDay(2026, 3, 2));
}
