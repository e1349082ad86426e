/*
 * Checks the figures behind the daily bar, which compares the exercises still to do with the
 * prompts still expected today. The first tests call the static functions with plain inputs and
 * trace the formula by hand. The next group checks that an Engine gathers the same inputs from its
 * schedule, history and today's state. The last two score logged prompts and take the quantile a
 * prompt is judged by. Minutes count from the 04:00 day start, while schedule bounds count from
 * midnight, so the two differ by 240.
 */
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include "EngineFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// A cold start over a window from minute 120 to 720 with 3 to do at 45 minutes apart.
DailyBar::Inputs coldInputs(double minute) {
    DailyBar::Inputs inputs;
    inputs.target = 3;
    inputs.used = 0;
    inputs.floor = 45;
    inputs.minute = minute;
    inputs.start = 120;
    inputs.end = 720;
    inputs.now = Date{800000000};
    return inputs;
}

std::vector<double> oneTo(int n) {
    std::vector<double> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 1.0);
    return values;
}

} // namespace

TEST(DailyBar, ColdStartHalfwayIsBehindAtTheHighestFraction) {
    const auto r = DailyBar::fraction(coldInputs(420));
    EXPECT_TRUE(r.coldStart);
    EXPECT_EQ(r.prompts, 12);
    EXPECT_DOUBLE_EQ(r.gone, 0.5);
    EXPECT_EQ(r.span, 600);
    // The factor shrinks with the time left, 720 − 420 = 300 minutes; at the window's start it is
    // 600, which gives 0.85.
    EXPECT_DOUBLE_EQ(r.expected, 4.2);  // 0.5 × 12 × (1 − 2 × 45 / 300)
    EXPECT_DOUBLE_EQ(r.fraction, 0.6);  // 7.5 / 4.2 ≈ 1.79, clamped
    EXPECT_TRUE(r.behind);
    EXPECT_FALSE(r.room);
    EXPECT_EQ(r.dose, 0);
}

TEST(DailyBar, ColdStartAtTheWindowsStart) {
    const auto r = DailyBar::fraction(coldInputs(120));
    EXPECT_EQ(r.gone, 0);
    EXPECT_DOUBLE_EQ(r.expected, 10.2);  // factor 1 − 2 × 45 / 600 = 0.85
    EXPECT_DOUBLE_EQ(r.fraction, 0.6);   // 7.5 / 10.2 ≈ 0.735
    EXPECT_TRUE(r.behind);
    EXPECT_FALSE(r.room);  // 10.2 < 18
}

TEST(DailyBar, NothingLeftGivesTheLowestFractionOrTheConsistencyFloor) {
    auto done = coldInputs(420);
    done.used = 3;
    const auto r = DailyBar::fraction(done);
    // The day is half gone here too, but with exercises done the fraction falls to its lowest
    // value, not to the floor of 0.3 tested next.
    EXPECT_DOUBLE_EQ(r.fraction, 0.05);
    EXPECT_FALSE(r.behind || r.room);

    auto none = coldInputs(420);
    none.target = 0;
    EXPECT_DOUBLE_EQ(DailyBar::fraction(none).fraction, 0.3) << "nothing done and half the day gone";
    // Minute 300 is (300 − 120) / 600 = 0.3 of the window, too early for the floor.
    none.minute = 300;
    EXPECT_DOUBLE_EQ(DailyBar::fraction(none).fraction, 0.05);
}

TEST(DailyBar, RecentPresentationsLowerTheFraction) {
    auto inputs = coldInputs(420);
    inputs.presentationStarts = {inputs.now - 75 * 60};
    auto r = DailyBar::fraction(inputs);
    EXPECT_DOUBLE_EQ(r.dose, 0.5);
    // The lowering comes after the clamp: 1.79 × exp(−0.175) ≈ 1.5 would otherwise be clamped back
    // to 0.6.
    EXPECT_NEAR(r.fraction, 0.6 * std::exp(-0.175), 1e-12);
    inputs.presentationStarts = {inputs.now + 60};
    EXPECT_DOUBLE_EQ(DailyBar::fraction(inputs).dose, 1) << "a start in the future counts whole";
}

TEST(DailyBar, AnEmptyOrInvertedWindowCountsTheDayAsGone) {
    auto inputs = coldInputs(420);
    // Start and end now coincide, so the window has no length to divide by, and the day counts as
    // fully gone.
    inputs.start = 720;
    EXPECT_EQ(DailyBar::fraction(inputs).gone, 1);
    EXPECT_EQ(DailyBar::fraction(inputs).span, 0);
}

TEST(DailyBar, SharesMediansAndSpans) {
    DayRecord day(engineToday, true, 3);
    day.bins[0] = 2;
    day.bins[1] = 2;
    day.inHoursPrompts = 4;
    // The bins are 30 minutes wide and a partly passed bin counts in proportion: minute 45 takes
    // all of the first and half of the second, (2 + 1) / 4. Minutes outside the day are clamped to
    // its ends.
    EXPECT_DOUBLE_EQ(DailyBar::share(day, 45), 0.75);
    EXPECT_DOUBLE_EQ(DailyBar::share(day, 1440), 1);
    EXPECT_DOUBLE_EQ(DailyBar::share(day, 5000), 1);
    EXPECT_DOUBLE_EQ(DailyBar::share(day, -10), 0);
    day.inHoursPrompts = 0;
    // Without in-hours prompts the share is 0 instead of a division by zero.
    EXPECT_EQ(DailyBar::share(day, 45), 0);

    EXPECT_EQ(DailyBar::median({3, 1, 2, 10}), 2.5);
    EXPECT_EQ(DailyBar::median({3, 1, 2}), 2);
    EXPECT_EQ(DailyBar::median({}), 0);

    DayRecord a(engineToday, true, 3), b(engineToday.next(), true, 3), c(engineToday.adding(2), true, 3);
    a.firstInHours = 300;
    a.lastInHours = 800;
    b.firstInHours = 100;
    b.lastInHours = 400;
    // The spans are 800 − 300 = 500, 400 − 100 = 300 and 0, whose median is 300.
    EXPECT_EQ(DailyBar::span({a, b, c}), 300) << "a day without in-hours prompts spans 0";
}

TEST(DailyBar, Quantiles) {
    // The fraction is the part of the values lying above the result: 0.3 × 20 = 6 values exceed
    // 14. So 0 gives the highest value and 1 the lowest.
    EXPECT_EQ(DailyBar::quantile(oneTo(20), 0.3), 14);
    EXPECT_EQ(DailyBar::quantile(oneTo(20), 0), 20);
    EXPECT_EQ(DailyBar::quantile(oneTo(20), 1), 1);
    // Below 20 values there is no quantile at all.
    EXPECT_FALSE(DailyBar::quantile(oneTo(19), 0.3));
    // (1 − 0.7) × 30 is 9.000000000000002 in doubles: still the ninth from the top.
    EXPECT_EQ(DailyBar::quantile(oneTo(30), 0.7), 9);
}

namespace {

// The engine on the fixture's Wednesday at 12:00 with a schedule of the given hours.
struct BarRun {
    Engine engine = makeEngine();
    EngineSettings settings = engineSettings();
    Date at = clock(engineToday, 12);

    // Rolling over makes engineToday the engine's current day; slots and presentation starts count
    // only while that matches the day being asked about.
    BarRun() { engine.rollOver(engineToday, settings); }
    // Minute 480 is 12:00 counted from 04:00 and has to agree with at.
    DailyBar::Result bar() const { return engine.barFraction(3, settings, at, 480); }
};

} // namespace

TEST(DailyBar, TheEngineGathersTodaysInputs) {
    BarRun run;
    auto r = run.bar();
    EXPECT_TRUE(r.coldStart);
    EXPECT_DOUBLE_EQ(r.gone, (480.0 - 300) / (840 - 300)) << "09:00 to 18:00 is minute 300 to 840";

    // An end at 02:00 lies after midnight; 03:00 too, 03:01 does not.
    for (const auto& [until, end] : {std::pair{120, 1320}, {180, 1380}, {181, -59}}) {
        run.settings.user.schedule.until = until;
        const double start = 300;
        const double gone = start < end ? std::clamp((480 - start) / (end - start), 0.0, 1.0) : 1.0;
        EXPECT_DOUBLE_EQ(run.bar().gone, gone) << until;
    }

    // Any time: the day starts at its first in-hours prompt, or at the moment without one.
    run.settings.user.schedule = Schedule{run.settings.user.schedule.workDays, std::nullopt, 1080};
    // Without a prompt the start is the moment itself, minute 480, so nothing has gone yet.
    EXPECT_DOUBLE_EQ(run.bar().gone, 0);
    // This is a copy, so the new prompt counts only once setDay has written it back. It moves the
    // start to minute 120.
    auto record = *run.engine.state.history.day(engineToday);
    record.recordPrompt(120, true);
    run.engine.state.history.setDay(record);
    EXPECT_DOUBLE_EQ(run.bar().gone, (480.0 - 120) / (840 - 120));

    // Used exercises and presentation starts count only on the engine's own day.
    run.settings = engineSettings();
    TodayState::Slot done(1, TodayState::Slot::Kind::engine, ExerciseCard{});
    done.status = TodayState::Slot::Status::completed;
    // Two completed slots make two exercises used, the 2 in the inputs compared below.
    run.engine.state.today.slots = {done, done};
    run.engine.state.today.presentationStarts = {run.at};
    EXPECT_DOUBLE_EQ(run.bar().dose, 1);
    EXPECT_EQ(run.bar().expected, DailyBar::fraction({3, 2, 45, {}, 480, 300, 840, {}, run.at}).expected);
    // With the state dated yesterday, the same slots and starts are ignored: the dose is 0 and the
    // used count in the comparison is 0.
    run.engine.state.today.day = engineToday.previous();
    EXPECT_EQ(run.bar().dose, 0);
    EXPECT_EQ(run.bar().expected, DailyBar::fraction({3, 0, 45, {}, 480, 300, 840, {}, run.at}).expected);
}

TEST(DailyBar, TheBarWantsATarget) {
    BarRun run;
    EXPECT_TRUE(run.engine.barFraction(run.settings, run.at));
    // Without a limit on the count there is no target to be behind, so no fraction is given.
    run.settings.user.pace = Pace(Pace::Count::noLimit(), 45);
    EXPECT_FALSE(run.engine.barFraction(run.settings, run.at));
}

TEST(DailyBar, DaySpans) {
    BarRun run;
    auto& schedule = run.settings.user.schedule;
    schedule = Schedule{schedule.workDays, std::nullopt, 1080};
    EXPECT_EQ(run.engine.daySpan(run.at, run.settings), 480) << "any time";
    schedule = Schedule{schedule.workDays, 540, 1020};
    EXPECT_EQ(run.engine.daySpan(run.at, run.settings), 480);
    schedule = Schedule{schedule.workDays, 1200, 60};
    // The end at 01:00 lies after midnight: from 20:00 that is 5 × 60 = 300 minutes.
    EXPECT_EQ(run.engine.daySpan(run.at, run.settings), 300);

    // Agent days decide once there are any.
    DayRecord monday(engineToday.adding(-2), true, 3);
    // Only the first and last in-hours prompts make the span, 500 − 200 = 300; the one between
    // them changes nothing.
    for (const int minute : {200, 300, 500}) monday.recordPrompt(minute, true);
    run.engine.state.history.setDay(monday);
    EXPECT_EQ(run.engine.daySpan(run.at, run.settings), 300);
}

namespace {

// A ring of prompts logged at 10:00: `words` sets each one's word count, absent for a prompt without features.
PromptRing ringOf(const std::vector<std::pair<std::optional<int>, bool>>& prompts) {
    PromptRing ring;
    for (const auto& [words, inHours] : prompts) {
        std::optional<PromptFeatures> features;
        if (words) {
            // The text only supplies a complete set of features, whose word count is then
            // replaced. Prompts without features get the timing head instead of the full one.
            features = featuresOf("Refactor the parser");
            features->w = *words;
        }
        ring.append(PromptRecord(0, clock(engineToday, 10), Agent::claude, inHours, false, std::nullopt, std::nullopt,
                                 features, std::nullopt, std::nullopt, std::nullopt, 0,
                                 words ? ModelHead::full45 : ModelHead::timing45, DecisionReason::Case::bar));
    }
    return ring;
}

} // namespace

TEST(DailyBar, TheQuantileScoresOtherRecentInHoursRecordsWithTodaysWeights) {
    // 24 in-hours records with text features, then 5 out of hours and 5 without features.
    std::vector<std::pair<std::optional<int>, bool>> prompts;
    for (int i = 0; i < 24; ++i) prompts.emplace_back(i + 1, true);
    for (int i = 0; i < 5; ++i) prompts.emplace_back(1000, false);
    for (int i = 0; i < 5; ++i) prompts.emplace_back(std::nullopt, true);
    auto engine = makeEngine(EngineState::fresh(), ringOf(prompts));
    const auto& records = engine.ring.records();

    // Works out the expected quantile independently: the judged record is left out by its id, and
    // the others are scored with the weights and head of the judged one.
    auto expected = [&](const PromptRecord& judged, auto keep) {
        std::vector<double> scores;
        const auto& weights = engine.state.model.weights(judged.head());
        for (const auto& r : records)
            if (r.id() != judged.id() && keep(r)) scores.push_back(weights.score(r, judged.head()));
        return DailyBar::quantile(scores, 0.3);
    };
    // A full-head record is compared with the 23 other in-hours records that have features.
    const auto& full = records[3];
    const auto fullQuantile = engine.barQuantile(full, 0.3);
    ASSERT_TRUE(fullQuantile);
    EXPECT_EQ(fullQuantile, expected(full, [](const auto& r) { return r.inHours() && r.hasFeatures(); }));
    // Index 30 is one of the records without features, after 24 + 5 others. The timing head needs
    // no features, so it is compared with the 28 other in-hours records.
    const auto& timing = records[30];
    EXPECT_EQ(engine.barQuantile(timing, 0.3), expected(timing, [](const auto& r) { return r.inHours(); }));

    // The judged record is not among the 20 needed.
    prompts.resize(20);
    const auto twenty = makeEngine(EngineState::fresh(), ringOf(prompts));
    // Leaving out the judged record leaves 19 scores, one too few. Under an id the ring does not
    // hold, the same record is compared with the full 20.
    EXPECT_FALSE(twenty.barQuantile(twenty.ring.records()[0], 0.3));
    auto outside = twenty.ring.records()[0];
    outside.setID(99);
    EXPECT_TRUE(twenty.barQuantile(outside, 0.3));
}

TEST(DailyBar, TheQuantileScoresAtMostTheNewest300) {
    std::vector<std::pair<std::optional<int>, bool>> prompts;
    // The oldest 50 prompts have 5000 words each. They are more than 5 % of 350, so letting them
    // in could move the 0.05 quantile.
    for (int i = 0; i < 350; ++i) prompts.emplace_back(i < 50 ? 5000 : i % 40, true);
    auto engine = makeEngine(EngineState::fresh(), ringOf(prompts));
    const auto& records = engine.ring.records();
    std::vector<double> newest;
    for (std::size_t i = 50; i < records.size(); ++i)
        newest.push_back(engine.state.model.full45.score(records[i], ModelHead::full45));
    auto judged = records[0];
    // The new id keeps the judged copy from matching a record in the ring, so none of the newest
    // 300 is left out.
    judged.setID(1000);
    EXPECT_EQ(engine.barQuantile(judged, 0.05), DailyBar::quantile(newest, 0.05));
}
