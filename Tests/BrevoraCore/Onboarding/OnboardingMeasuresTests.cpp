/*
 * Turns a finished or half-finished onboarding log, the exercise history and the time of export
 * into the figures that are exported. Without the window's time there is no result at all;
 * otherwise the log's values are carried over, and the real exercises after finishing give the
 * time to the first one and the answers for the first 24 hours and for day 7. Those answers stay
 * empty until they can be known, so the time of export matters as much as the records.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Onboarding/OnboardingMeasures.hpp"

using namespace brevora;
using M = OnboardingLog::Moment;

namespace {
const Calendar utc("UTC", "en_US");

// Adding hours to a day number works because the calendar is UTC, where each day has 86400
// seconds. For 1 May 2026 at 10:00 that is 20574 * 86400 + 36000 = 1777629600.
Date at(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return Date::fromUnix(static_cast<double>(LogicalDay::ordinal(year, month, day) * 86400 + hour * 3600 +
                                              minute * 60 + second));
}

// Onboarding finished at 10:00 on logical day 1 May; day 7 is 7 May.
const Date shown = at(2026, 5, 1, 9, 0);
const Date finished = at(2026, 5, 1, 10, 0);
const LogicalDay day7(2026, 5, 7);

// The logical day is worked out from the time here, since the day 7 figure depends on it.
ExerciseRecord record(Date presentedAt, bool byEngine) {
    ExerciseRecord r(presentedAt, LogicalDay(presentedAt, utc));
    r.presentedByEngine = byEngine;
    if (byEngine) r.slot = 1;
    return r;
}

OnboardingLog finishedLog() {
    OnboardingLog log;
    log.mark(M::windowShown, shown);
    log.mark(M::finished, finished);
    return log;
}
} // namespace

TEST(OnboardingMeasures, NothingWithoutTheWindowShown) {
    OnboardingLog log;
    // Other moments are present, so the missing window alone accounts for the empty result.
    log.mark(M::finished, finished);
    log.pressedNotNow(shown);
    EXPECT_EQ(onboardingMeasures(log, History{}, utc, finished), std::nullopt);
}

TEST(OnboardingMeasures, OnlyTheWindowShown) {
    OnboardingLog log;
    log.mark(M::windowShown, shown);
    // Comparing the whole struct also proves that nothing beyond the source and the count is
    // filled in.
    BetaExport::Onboarding expected;
    expected.firstExerciseSource = "none";
    expected.notNowPressed = 0;
    EXPECT_EQ(onboardingMeasures(log, History{}, utc, finished), expected);
}

TEST(OnboardingMeasures, CopiesTheLog) {
    OnboardingLog log;
    log.mark(M::windowShown, shown);
    log.mark(M::tryOneShown, shown + 2.25);
    log.pressedNotNow(shown + 12.5);
    log.pressedNotNow(shown + 20);
    log.openedNothingYet();
    log.openedSeeTheChange();
    log.openedSeeTheChange();
    log.firstExercise(FirstExerciseEnding::snoozed, shown + 30);
    log.answeredNearYourDesk(Kit{true, Kit::Dumbbells::one, false}, shown + 40);
    // No source was recorded in the log. This record, not from the engine and 12.5 seconds after
    // the first press, is what makes it afterNotNow.
    const History history({record(shown + 25, false)}, {});
    const auto measures = onboardingMeasures(log, history, utc, shown + 50);
    ASSERT_TRUE(measures);
    // windowShown is left out of the map, as its value would always be 0. The second press at 20
    // doesn't move notNow from 12.5.
    EXPECT_EQ(measures->secondsFromShown,
              (std::map<std::string, double>{
                  {"tryOneShown", 2.25}, {"notNow", 12.5}, {"firstExercise", 30}, {"nearYourDeskAnswered", 40}}));
    EXPECT_EQ(measures->firstExerciseEnding, "snoozed");
    EXPECT_EQ(measures->nothingYetShown, 1);
    EXPECT_EQ(measures->seeTheChangeOpened, 2);
    EXPECT_EQ(measures->notNowPressed, 2);
    EXPECT_EQ(measures->firstExerciseSource, "afterNotNow");
    // From tryOneShown at 2.25 to the first press at 12.5.
    EXPECT_EQ(measures->secondsOnTryOneBeforeNotNow, 10.25);
    ASSERT_TRUE(measures->nearYourDesk);
    EXPECT_EQ(measures->nearYourDesk->dumbbells, "one");
    EXPECT_TRUE(measures->nearYourDesk->band);
    // Finishing was never marked, so there is nothing to measure from, even though an exercise is
    // in the history.
    EXPECT_EQ(measures->secondsFromFinishedToFirstRealExercise, std::nullopt);
    EXPECT_EQ(measures->realExerciseWithin24Hours, std::nullopt);
}

TEST(OnboardingMeasures, RealExercisesAfterFinishing) {
    const double window = BetaExport::Onboarding::firstDayWindow;
    // Both answers have three states. True is given as soon as a fitting exercise exists, false
    // only once its period is over, and empty means it is still open. An exercise counts as real
    // if the engine presented it at or after finishing, and one exactly at the end of the first
    // day still counts for that day.
    const struct {
        const char* name;
        std::vector<ExerciseRecord> records;
        Date now;
        std::optional<double> secondsToFirst;
        std::optional<bool> within24Hours;
        std::optional<bool> onDay7;
    } rows[] = {
        {"none yet, one second before the day is over", {}, finished + window - 1, {}, {}, {}},
        {"none when the day is over", {}, finished + window, {}, false, {}},
        {"one exactly a day later", {record(finished + window, true)}, finished + window, window, true, {}},
        {"one a second later", {record(finished + window + 1, true)}, finished + window + 1, window + 1, false, {}},
        {"the first-run exercise at F is not real", {record(finished, false)}, finished + 10, {}, {}, {}},
        {"an engine exercise at F is", {record(finished, true)}, finished + 10, 0.0, true, {}},
        {"an engine exercise before F is not", {record(finished - 1, true)}, finished + 10, {}, {}, {}},
        {"the earliest of several counts",
         {record(finished + 500, true), record(finished + 100, true)}, finished + 600, 100.0, true, {}},
        {"exported on day 7 without one", {record(finished + 60, true)}, at(2026, 5, 7, 23), 60.0, true, {}},
        {"exported on day 7 with one", {record(at(2026, 5, 7, 11), true)}, at(2026, 5, 7, 12),
         at(2026, 5, 7, 11) - finished, false, true},
        {"exported on day 8 without one", {record(at(2026, 5, 6, 11), true)}, at(2026, 5, 8, 4),
         at(2026, 5, 6, 11) - finished, false, false},
        // 02:00 on 8 May still belongs to logical day 7 May.
        {"exported before 04:00 of day 8", {}, at(2026, 5, 8, 2), {}, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto measures = onboardingMeasures(finishedLog(), History(row.records, {}), utc, row.now);
        ASSERT_TRUE(measures);
        EXPECT_EQ(measures->secondsFromFinishedToFirstRealExercise, row.secondsToFirst);
        EXPECT_EQ(measures->realExerciseWithin24Hours, row.within24Hours);
        EXPECT_EQ(measures->realExerciseOnDay7, row.onDay7);
    }
    // Day 7 is told by the record's own logical day.
    auto elsewhere = record(at(2026, 5, 7, 11), true);
    elsewhere.day = LogicalDay(2026, 5, 6);
    // The export at 05:00 on 8 May comes after the 04:00 change of day, so day 7 is over and the
    // answer is false rather than empty.
    EXPECT_EQ(onboardingMeasures(finishedLog(), History({elsewhere}, {}), utc, at(2026, 5, 8, 5))->realExerciseOnDay7,
              false);
    // Confirms what the last row above rests on: in this calendar 02:00 on 8 May belongs to day 7.
    EXPECT_EQ(day7, LogicalDay(at(2026, 5, 8, 2), utc));
}
