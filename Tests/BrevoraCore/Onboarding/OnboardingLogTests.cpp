/*
 * Covers the record of how onboarding went: when its moments happened, how often things were
 * pressed or opened, where the first exercise came from and which kit was answered. Operations are
 * run on a fresh log and the whole log is compared, then the derived values are read from it:
 * seconds between moments, and a source that falls back on the exercise history. The rest follows
 * the log through JSON and the defaults store, where reading is strict and a failed read yields an
 * empty log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Onboarding/OnboardingLog.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

using namespace brevora;
using M = OnboardingLog::Moment;
using S = OnboardingLog::FirstExerciseSource;

namespace {
// The two times lie 100.5 seconds apart. Halves are exact in binary, so the differences can be
// compared with plain equality.
const Date t1{800000000.0};
const Date t2{800000100.5};
const Kit bandOnly{true, Kit::Dumbbells::none, false};
const Kit pairAndFloor{false, Kit::Dumbbells::pair, true};

// The logical day is the same for every record, whatever its time, so the history tests here can
// depend only on the time and on who presented the exercise.
ExerciseRecord record(Date at, bool byEngine) {
    ExerciseRecord r(at, LogicalDay(2026, 5, 1));
    r.presentedByEngine = byEngine;
    if (byEngine) r.slot = 0;
    return r;
}

OnboardingLog withTimes(std::map<M, Date> times) {
    OnboardingLog log;
    log.times = std::move(times);
    return log;
}
} // namespace

TEST(OnboardingLog, OperationsKeepFirstTimesAndWords) {
    // Each row runs its steps on an empty log. Since expected is a whole log, a step that touches
    // a field it shouldn't also fails the row.
    const struct {
        const char* name;
        std::function<void(OnboardingLog&)> steps;
        OnboardingLog expected;
    } rows[] = {
        {"a moment marked twice keeps its first time",
         [](OnboardingLog& l) {
             l.mark(M::tryOneShown, t1);
             l.mark(M::tryOneShown, t2);
         },
         withTimes({{M::tryOneShown, t1}})},
        {"two not-now presses count 2 and keep the first time",
         [](OnboardingLog& l) {
             // The count and the time follow different rules: each press raises the count, while
             // the time stays at the first press.
             l.pressedNotNow(t1);
             l.pressedNotNow(t2);
         },
         [] {
             auto log = withTimes({{M::notNow, t1}});
             log.notNowPressed = 2;
             return log;
         }()},
        {"released records the time without a word, a later done changes nothing",
         [](OnboardingLog& l) {
             // The ending is settled by the first call, even one that leaves no word. Had the
             // later done been let in, the log would pair the time of the release with the word of
             // another ending.
             l.firstExercise(FirstExerciseEnding::released, t1);
             l.firstExercise(FirstExerciseEnding::done, t2);
         },
         withTimes({{M::firstExercise, t1}})},
        {"snoozed writes its word",
         [](OnboardingLog& l) { l.firstExercise(FirstExerciseEnding::snoozed, t1); },
         [] {
             auto log = withTimes({{M::firstExercise, t1}});
             log.firstExerciseEnding = "snoozed";
             return log;
         }()},
        {"answering twice keeps the first time and the second kit",
         [](OnboardingLog& l) {
             // A second answer replaces the kit but not the time, so the log holds the latest
             // choice with the moment of the first.
             l.answeredNearYourDesk(bandOnly, t1);
             l.answeredNearYourDesk(pairAndFloor, t2);
         },
         [] {
             auto log = withTimes({{M::nearYourDeskAnswered, t1}});
             log.nearYourDesk = pairAndFloor;
             return log;
         }()},
        {"a second source is ignored",
         [](OnboardingLog& l) {
             l.firstExerciseCame(S::withoutAPrompt);
             l.firstExerciseCame(S::agent);
         },
         [] {
             OnboardingLog log;
             log.firstExerciseSource = S::withoutAPrompt;
             return log;
         }()},
        {"counters grow by one and stop at their limit",
         [](OnboardingLog& l) {
             l.openedNothingYet();
             l.openedNothingYet();
             // At the largest 64-bit value one more increment would be signed overflow, which is
             // undefined in C++, so the counter has to stay put.
             l.seeTheChangeOpened = std::numeric_limits<std::int64_t>::max();
             l.openedSeeTheChange();
         },
         [] {
             OnboardingLog log;
             log.nothingYetShown = 2;
             log.seeTheChangeOpened = std::numeric_limits<std::int64_t>::max();
             return log;
         }()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OnboardingLog log;
        row.steps(log);
        EXPECT_EQ(log, row.expected);
    }
}

TEST(OnboardingLog, SecondsFromShown) {
    auto log = withTimes({{M::finished, t2}, {M::tryOneShown, t1}});
    // Without windowShown there is no zero point, so even a marked moment gives no value.
    EXPECT_EQ(log.secondsFromShown(M::finished), std::nullopt);
    EXPECT_EQ(log.secondsFromShown(M::windowShown), std::nullopt);
    // The window is marked 10 seconds after t1, so finished gives 100.5 - 10 = 90.5 and
    // tryOneShown gives -10. A moment before the window keeps its negative sign and isn't clamped
    // to 0.
    log.mark(M::windowShown, t1 + 10);
    EXPECT_EQ(log.secondsFromShown(M::windowShown), 0.0);
    EXPECT_EQ(log.secondsFromShown(M::finished), 90.5);
    EXPECT_EQ(log.secondsFromShown(M::tryOneShown), -10.0);
    EXPECT_EQ(log.secondsFromShown(M::notNow), std::nullopt);
    EXPECT_EQ(log.secondsOnTryOneBeforeNotNow(), std::nullopt);
    log.pressedNotNow(t2);
    // This interval runs from tryOneShown to notNow, so the window's time plays no part in it: t2
    // - t1 = 100.5.
    EXPECT_EQ(log.secondsOnTryOneBeforeNotNow(), 100.5);
}

TEST(OnboardingLog, SourceInHistory) {
    History engineOnly({record(t1 + 5, true), record(t2, true)}, {});
    // The record at t1 - 1 is too early and the first one at t1 came from the engine, so only the
    // last one can yield afterNotNow. It sits exactly at the press, which makes the boundary
    // inclusive.
    History atThePress({record(t1 - 1, false), record(t1, true), record(t1, false)}, {});
    History beforeOnly({record(t1 - 1, false)}, {});
    const auto notNowAtT1 = withTimes({{M::notNow, t1}});
    const struct {
        const char* name;
        OnboardingLog log;
        // Held by reference, so the histories have to be declared before the rows and outlive
        // them.
        const History& history;
        S expected;
    } rows[] = {
        {"no not-now time", withTimes({{M::windowShown, t1}}), atThePress, S::none},
        {"engine-presented records only", notNowAtT1, engineOnly, S::none},
        {"a record exactly at the press", notNowAtT1, atThePress, S::afterNotNow},
        {"a record before the press", notNowAtT1, beforeOnly, S::none},
        {"a recorded source wins", [&] {
             // The same history gives afterNotNow in the row above, so agent can only come from
             // the recorded source.
             auto log = notNowAtT1;
             log.firstExerciseCame(S::agent);
             return log;
         }(), atThePress, S::agent},
    };
    for (const auto& row : rows) EXPECT_EQ(row.log.source(row.history), row.expected) << row.name;
}

TEST(OnboardingLog, ReadsStoredObjects) {
    auto threePresses = OnboardingLog{};
    threePresses.notNowPressed = 3;
    const OnboardingLog empty;
    // Missing and null keys both leave the defaults, and an unknown key at the top level is
    // skipped. Inside times an unknown moment makes the whole log unreadable, as do wrong types,
    // fractional counts, unknown words and a kit without all its keys.
    const struct {
        const char* text;
        std::optional<OnboardingLog> expected; // absent: unreadable
    } rows[] = {
        {R"({"notNowPressed":3})", threePresses},
        {R"({"notNowPressed":3,"shownAgain":true})", threePresses},
        {R"({"times":{}})", empty},
        {R"({"times":null,"firstExerciseEnding":null,"nothingYetShown":null,"firstExerciseSource":null,
             "nearYourDesk":null,"notNowPressed":3})",
         threePresses},
        {R"({"times":{"windowShown":1,"later":2}})", std::nullopt},
        {R"({"times":{"windowShown":"1"}})", std::nullopt},
        {R"({"times":[]})", std::nullopt},
        {R"({"notNowPressed":"3"})", std::nullopt},
        {R"({"notNowPressed":1.5})", std::nullopt},
        {R"({"seeTheChangeOpened":true})", std::nullopt},
        {R"({"firstExerciseSource":"tray"})", std::nullopt},
        {R"({"firstExerciseEnding":3})", std::nullopt},
        {R"({"nearYourDesk":{"band":true,"floor":false}})", std::nullopt},
        {R"({"nearYourDesk":{"band":true,"dumbbells":"three","floor":false}})", std::nullopt},
        {R"([1])", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Parsing stays outside the throw check: every text is valid JSON, so the error must come
        // from the conversion to a log, and it must be a DecodingError.
        const auto json = nlohmann::json::parse(row.text);
        if (row.expected) EXPECT_EQ(json.get<OnboardingLog>(), *row.expected);
        else EXPECT_THROW((void)json.get<OnboardingLog>(), DecodingError);
    }
}

TEST(OnboardingLog, WritesEveryKeyItHolds) {
    OnboardingLog log;
    // The times and the three counters are written even when empty or zero; the ending, the source
    // and the kit appear only once they are set.
    EXPECT_EQ(nlohmann::json(log),
              nlohmann::json::parse(R"({"times":{},"nothingYetShown":0,"seeTheChangeOpened":0,"notNowPressed":0})"));
    log.mark(M::windowShown, Date{1.25});
    log.firstExercise(FirstExerciseEnding::done, Date{2});
    log.firstExerciseCame(S::afterNotNow);
    log.answeredNearYourDesk(pairAndFloor, Date{3});
    EXPECT_EQ(nlohmann::json(log), nlohmann::json::parse(R"({
        "times":{"windowShown":1.25,"firstExercise":2.0,"nearYourDeskAnswered":3.0},
        "firstExerciseEnding":"done","nothingYetShown":0,"seeTheChangeOpened":0,
        "firstExerciseSource":"afterNotNow","notNowPressed":0,
        "nearYourDesk":{"band":false,"dumbbells":"pair","floor":true}})"));
}

TEST(OnboardingLogStore, LoadsWhatItSavedAndSurvivesUnreadableValues) {
    InMemoryUserDefaults defaults;
    OnboardingLog::Store store(defaults);
    EXPECT_EQ(store.load(), OnboardingLog{});

    OnboardingLog log;
    // The long fraction checks that a time comes back as the identical double, because load is
    // compared with exact equality.
    log.mark(M::windowShown, Date{812345678.123456});
    log.pressedNotNow(Date{812345700.5});
    log.answeredNearYourDesk(bandOnly, Date{812345800});
    store.save(log);
    EXPECT_EQ(store.load(), log);

    // Unreadable values load as the empty log and stay as stored until the next save.
    for (const DefaultsValue& unreadable :
         {DefaultsValue("not json"), DefaultsValue(R"({"times":{"nope":1}})"), DefaultsValue(std::int64_t{3}),
          DefaultsValue(DefaultsValue::Dictionary{{"notNowPressed", std::int64_t{3}}})}) {
        // Text that isn't JSON, an unknown moment, a bare number and a native dictionary are all
        // refused, the dictionary although its key is a valid one. Loading must not write, or it
        // would destroy the value it failed to read.
        defaults.set(OnboardingLog::Store::key, unreadable);
        EXPECT_EQ(store.load(), OnboardingLog{});
        EXPECT_EQ(defaults.value(OnboardingLog::Store::key), unreadable);
    }
    store.save(log);
    EXPECT_EQ(store.load(), log);

    // A log that cannot be written leaves the stored one in place.
    auto broken = log;
    // JSON has no way to write infinity, so this one time makes the whole log unwritable. The save
    // then gives up without throwing.
    broken.times[M::finished] = Date{std::numeric_limits<double>::infinity()};
    store.save(broken);
    EXPECT_EQ(store.load(), log);
}
