#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "StandInPicker.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Slot = TodayState::Slot;
using Case = DecisionReason::Case;

Date at(int hour, int minute = 0) { return clock(engineToday, hour, minute); }

// A prompt without text features: never quick, and it passes the rules as a session's opening prompt.
PromptRecord opening(double p, Date t) {
    return PromptRecord(900, t, Agent::claude, true, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, p, ModelHead::timing45, Case::bar);
}

// Builds on the 0.9 score, which is enough to present for a prompt without text features on a
// fresh engine, so a bar answer points to the words and not to the score.
PromptRecord worded(std::int64_t words, bool first, bool acknowledgement, Date t) {
    auto record = opening(0.9, t);
    record.setFirst(first);
    record.setW(words);
    record.setL(1);
    record.setQ(false);
    record.setA(acknowledgement);
    record.setS(false);
    record.setHead(ModelHead::full45);
    return record;
}

// Busy agent days before the fixture's Wednesday: with them the bar is not behind.
void busyDays(EngineState& state) {
    // Twenty calendar days back, weekends included. Bins 10 to 27 are the half hours from 09:00 to
    // 18:00 counted from the 04:00 day start: 10 * 30 = 300 minutes is 09:00, and 839 minutes is
    // 17:59. The bin counts must add up to the prompt totals, here 18 * 111 = 1998 a day.
    for (int back = 1; back <= 20; ++back) {
        const LogicalDay day = engineToday.adding(-back);
        DayRecord record(day, true, 3);
        for (int bin = 10; bin < 28; ++bin) record.bins[std::size_t(bin)] = 111;
        record.inHoursPrompts = 111 * 18;
        record.prompts = record.inHoursPrompts;
        record.firstInHours = 300;
        record.lastInHours = 839;
        state.history.setDay(record);
    }
}

struct DecideRun {
    // Declared before the engine because the engine's initializer takes it; members are built in
    // the order they are declared. The test keeps its own pointer to steer the picker and read its
    // counters.
    std::shared_ptr<StandInPicker> picker = std::make_shared<StandInPicker>();
    EngineSettings settings = engineSettings();
    Engine engine{EngineState::fresh(), PromptRing(), picker, StandInPicker::card("first-run"), 3,
                  std::make_shared<SeededRandomSource>(5)};

    // A fixed target replaces the fixture's automatic one, so the room left in the day is known.
    // The refresh opens today's record, which tests dereference without a check.
    explicit DecideRun(std::int64_t fixedTarget = 3, int minutesBetween = 45) {
        settings.user.pace = Pace(Pace::Count::fixed(fixedTarget), minutesBetween);
        engine.refresh(at(8), settings);
    }
    Engine::Decision decide(const PromptRecord& record, const MacSignals& desk = {}) {
        // The record's own time serves as the present moment, and its own flag says whether it is
        // in hours. A test that wants a prompt outside hours must therefore clear the flag, as a
        // late clock time alone does not do it.
        return engine.decide(record, record.inHours(), LogicalDay::minutesAfterStart(record.t(), settings.calendar),
                             desk, settings, record.t());
    }
    // Gives the bare kind and drops which hold it was; a test that cares about the hold compares
    // the whole reason from decide.
    Case reason(const PromptRecord& record) { return decide(record).reason.kind; }
    // Engine slots of today with the status, as if shown and ended earlier.
    void slots(int count, Slot::Status status, Date lastStart) {
        // Adds to the slots already there, with ids that carry on from lastSlotID. The last start
        // is overwritten for the whole day, so it alone sets the spacing the next prompt meets.
        // History is not touched.
        auto& today = engine.state.today;
        for (int i = 0; i < count; ++i) {
            today.slots.emplace_back(++today.lastSlotID, Slot::Kind::engine, StandInPicker::card("old"));
            today.slots.back().status = status;
        }
        today.lastPresentationStart = lastStart;
    }
    // A switched timing head whose every score, the quantile's included, is `score`.
    void scoresAll(double score) {
        auto& model = engine.state.model;
        model.switched = true;
        std::fill(model.timing45.weights.begin(), model.timing45.weights.end(), 0.0);
        // The inverse of the logistic function: with the other weights at zero, this one alone
        // fixes the result. For 0.8 it is ln(0.8 / 0.2) = ln 4, about 1.386, which the logistic
        // function turns back into 0.8.
        model.timing45.weights[0] = std::log(score / (1 - score));
        // Thirty earlier prompts, one second apart, give the quantile something to rank. Their
        // stored score of 0.5 does not show in the result, because the quantile comes from the
        // model's weights.
        for (int i = 0; i < 30; ++i) engine.ring.append(opening(0.5, at(8) + i));
    }
};

} // namespace

TEST(EngineDecision, OnScreenComesFirstAndLeavesTheMicrophoneAlone) {
    DecideRun run;
    // A card that is still lifting counts as on screen even with no presentation open. The empty
    // micOnSince below shows that the decision returns before it notes the capture.
    run.engine.lifting = 2;
    MacSignals desk;
    desk.micCaptures = {{"us.zoom.xos", true}};
    EXPECT_EQ(run.decide(opening(0.9, at(10)), desk).reason, Case::onScreen);
    EXPECT_TRUE(run.engine.state.micOnSince.empty());
}

TEST(EngineDecision, TheOnboardingShowsTheFirstRunWithoutAnyHold) {
    DecideRun run;
    run.settings.onboardingListening = true;
    MacSignals desk;
    desk.screenLocked = true;
    // Several obstacles at once: a Sunday, 02:00 at night, a locked screen and a score of 0.1.
    // Listening during onboarding goes ahead of them all.
    const Date sunday = clock(LogicalDay(2026, 5, 10), 2);
    const auto decision = run.decide(opening(0.1, sunday), desk);
    EXPECT_EQ(decision.reason, Case::firstRun);
    ASSERT_EQ(decision.effects.size(), 1u);
    EXPECT_EQ(decision.effects[0].kind, Engine::Effect::Kind::presentFirstRun);
}

TEST(EngineDecision, APendingFirstRunOfTodayComesOutsideHoursOneCarriedOverWaits) {
    for (const bool carried : {false, true}) {
        DecideRun run;
        run.engine.deferFirstRun(at(8), run.settings);
        // Dating the slot to yesterday is the one difference between the two cases. Today's own
        // card may come up at 20:00, while the carried one waits for working hours.
        if (carried) run.engine.state.today.slots.back().since = engineToday.adding(-1);
        auto evening = opening(0.1, at(20));
        evening.setInHours(false);
        EXPECT_EQ(run.decide(evening).reason,
                  carried ? DecisionReason::hold(HoldKind::schedule) : DecisionReason(Case::firstRun));
        run.engine.state.today.backoffUntil = at(23);
        // The card of today was already given out by the evening prompt, so the carried one alone
        // is still pending and can show that a back-off holds it.
        if (!carried) continue;
        EXPECT_EQ(run.reason(opening(0.1, at(10))), Case::backoff) << "no first run during a back-off";
    }
}

TEST(EngineDecision, QuickPromptsStayBelowTheBar) {
    DecideRun run;
    // Three ways to be quick: a single word, an acknowledgement even at five words, and two words
    // when the prompt is a session's first. The direct calls below fix the limit for a first
    // prompt: two words are quick, three are not.
    EXPECT_EQ(run.reason(worded(1, false, false, at(10))), Case::bar);
    EXPECT_EQ(run.reason(worded(5, false, true, at(10))), Case::bar);
    EXPECT_EQ(run.reason(worded(2, true, false, at(10))), Case::bar);
    EXPECT_TRUE(Engine::isQuick(2, true, false));
    EXPECT_FALSE(Engine::isQuick(3, true, false));
    EXPECT_FALSE(Engine::isQuick(opening(0.1, at(10)))) << "without text features never quick";
}

TEST(EngineDecision, TheFirstInHoursPromptOfADayWithRoomIsLetGoExceptOnTheInstallDay) {
    for (const bool installDay : {true, false}) {
        DecideRun run;
        // Without the busy days the bar would be behind, and the catch-up rule could present
        // whatever the first-prompt rule says.
        busyDays(run.engine.state);
        // An exercise from yesterday is what makes today no longer the install day.
        if (!installDay) run.engine.state.history.append(ExerciseRecord(at(10) - 86400, engineToday.adding(-1)));
        auto day = *run.engine.state.history.day(engineToday);
        // Puts the prompt being decided into today's record as its first one: 360 minutes after
        // the 04:00 start is 10:00. The record is a copy, so it has to be written back with
        // setDay.
        day.recordPrompt(360, true);
        run.engine.state.history.setDay(day);
        EXPECT_EQ(run.reason(opening(0.95, at(10))), installDay ? Case::present : Case::bar);
    }
}

TEST(EngineDecision, APendingSlotIsReofferedOutsideABackOff) {
    DecideRun run;
    busyDays(run.engine.state);
    run.engine.state.model.switched = true;
    run.slots(1, Slot::Status::pending, at(9));
    const int id = run.engine.state.today.lastSlotID;
    // The slot has been shown once before, so the reoffer must bring the count to 2 and keep the
    // id instead of opening a new slot.
    run.engine.state.today.slots.back().presentations = 1;
    auto record = opening(0.75, at(10));
    const auto decision = run.decide(record);
    EXPECT_EQ(decision.reason, Case::reoffer);
    EXPECT_EQ(decision.effects, std::vector{Engine::Effect::present(id, StandInPicker::card("old-again"))});
    const auto& slot = run.engine.state.today.slots.back();
    EXPECT_EQ(slot.presentations, 2);
    EXPECT_EQ(slot.status, Slot::Status::onScreen);
    EXPECT_EQ(slot.card.version, VersionID("old-again"));

    // The same slot and the same prompt, with a back-off until 11:00 as the one change. The zero
    // reoffers show that the picker is not even asked.
    DecideRun backingOff;
    busyDays(backingOff.engine.state);
    backingOff.engine.state.model.switched = true;
    backingOff.slots(1, Slot::Status::pending, at(9));
    backingOff.engine.state.today.backoffUntil = at(11);
    EXPECT_EQ(backingOff.reason(record), Case::backoff);
    EXPECT_EQ(backingOff.picker->reoffers, 0);
}

TEST(EngineDecision, TheCapStopsNewSlotsNotAReoffer) {
    DecideRun run;
    run.slots(3, Slot::Status::completed, at(8, 30));
    EXPECT_EQ(run.reason(opening(0.9, at(10))), Case::cap);
    // A fourth slot beside the three completed ones. Bringing it back uses up no new place under
    // the target of 3, and the 90 minutes since 08:30 clear the 45-minute spacing.
    run.slots(1, Slot::Status::pending, at(8, 30));
    EXPECT_EQ(run.reason(opening(0.9, at(10))), Case::reoffer) << "cold start, behind: the catch-up rule";
}

TEST(EngineDecision, TheRequiredSpacing) {
    // Hides the file's alias of the same name inside this test, which is why the reasons are
    // written out as DecisionReason::Case.
    struct Case {
        const char* name;
        int minutesBetween;
        bool busy;
        Date now;
        double minutesSinceLast;
        DecisionReason::Case expected;
    };
    // Target 6 with 2 used: 4 left. The window ends at 18:00.
    const Case cases[] = {
        {"behind, 2 h left: 30 min", 20, false, at(16), 29.9, DecisionReason::Case::floor},
        {"behind, 2 h left: 30 min reached", 20, false, at(16), 30, DecisionReason::Case::present},
        {"behind, 6 h left: capped at 45 min", 20, false, at(12), 44.9, DecisionReason::Case::floor},
        {"behind, 6 h left: 45 min reached", 20, false, at(12), 45, DecisionReason::Case::present},
        {"not behind: the user's 20 min", 20, true, at(16), 20, DecisionReason::Case::present},
        {"not behind: under 20 min", 20, true, at(16), 19.9, DecisionReason::Case::floor},
        {"60 min apart: no catch-up", 60, false, at(12), 50, DecisionReason::Case::floor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecideRun run(6, c.minutesBetween);
        if (c.busy) busyDays(run.engine.state);
        // Dates count in seconds, so 29.9 minutes becomes 1794 seconds before now. The 0.99 score
        // below leaves the spacing as the one thing in doubt.
        run.slots(2, Slot::Status::completed, c.now - c.minutesSinceLast * 60);
        EXPECT_EQ(run.reason(opening(0.99, c.now)), c.expected);
    }
}

TEST(EngineDecision, ASwitchedModelAgainstTheBarQuantile) {
    // The score must reach both the quantile and 0.70. With a quantile of 0.62, 0.69 fails and
    // 0.70 passes; with 0.8, the score 0.75 fails although it is over 0.70. Equality passes.
    const std::tuple<double, double, Case> cases[] = {
        {0.62, 0.69, Case::bar}, {0.62, 0.70, Case::present}, {0.8, 0.75, Case::bar}, {0.8, 0.8, Case::present}};
    for (const auto& [quantile, p, expected] : cases) {
        SCOPED_TRACE(p);
        DecideRun run;
        busyDays(run.engine.state);
        run.scoresAll(quantile);
        // Confirms the setup before the decision relies on it. The tolerance absorbs the rounding
        // of the logarithm and its inverse.
        EXPECT_NEAR(*run.engine.barQuantile(opening(p, at(10)), 0.3), quantile, 1e-12);
        EXPECT_EQ(run.reason(opening(p, at(10))), expected);
    }
}

TEST(EngineDecision, AScoreThatIsNotANumberPassesNoTest) {
    // Comparisons such as < and >= are false when one side is NaN. A test written as "not below
    // the bar" would let it through, so the engine's checks must be ones that a score has to pass.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    DecideRun run;
    EXPECT_EQ(run.reason(opening(nan, at(10))), Case::bar);
    run.slots(1, Slot::Status::pending, at(8));
    EXPECT_EQ(run.reason(opening(nan, at(10))), Case::bar);
    EXPECT_EQ(run.picker->reoffers, 0);

    DecideRun noLimit;
    noLimit.settings.user.pace = Pace(Pace::Count::noLimit(), 45);
    EXPECT_EQ(noLimit.reason(opening(nan, at(10))), Case::bar);
    // The same engine presents a score as low as 0.1 straight afterwards, so the refusal above
    // came from the NaN and not from the pace or the hour.
    EXPECT_EQ(noLimit.reason(opening(0.1, at(10))), Case::present) << "the catch-up rule alone";
}

TEST(EngineDecision, APickerWithNothingLeavesNoSlot) {
    DecideRun run;
    // The score passes, so the engine gets as far as asking the picker. Coming back empty-handed,
    // it must leave neither a slot that uses up the target nor an open presentation.
    run.picker->offers = false;
    EXPECT_EQ(run.reason(opening(0.9, at(10))), Case::noPick);
    EXPECT_TRUE(run.engine.state.today.slots.empty());
    EXPECT_FALSE(run.engine.presentation);
}

TEST(EngineDecision, APickStartsAPresentation) {
    DecideRun run;
    const auto decision = run.decide(opening(0.9, at(10)));
    EXPECT_EQ(decision.reason, Case::present);
    EXPECT_EQ(decision.effects, std::vector{Engine::Effect::present(1, StandInPicker::card("pick-1"))});
    const auto& today = run.engine.state.today;
    EXPECT_EQ(today.slots.at(0).presentations, 1);
    EXPECT_EQ(today.presentationStarts, std::vector{at(10)});
    ASSERT_TRUE(run.engine.presentation);
    EXPECT_EQ(run.engine.presentation->day, engineToday);
    // This is the day's first presentation, so there is no earlier start to remember.
    EXPECT_FALSE(run.engine.presentation->previousStart);
    EXPECT_TRUE(run.engine.state.history.day(engineToday)->offered);
    EXPECT_EQ(run.engine.state.pace.offeredDays, 1);
    EXPECT_EQ(run.engine.state.pace.lastOffered, engineToday);
}

TEST(EngineDecision, ThePaceCountsOneOfferedDayPerDay) {
    DecideRun run;
    run.engine.present(7, StandInPicker::card("unknown"), at(10), run.settings);
    EXPECT_FALSE(run.engine.presentation) << "an unknown slot changes nothing";
    // Two showings on one day and one on the next: three presentations, but two offered days.
    for (const Date when : {at(10), at(11), clock(engineToday.adding(1), 10)}) {
        // The refresh moves the engine on to the next day for the third time, so today's slots are
        // looked up after it.
        run.engine.refresh(when, run.settings);
        auto& today = run.engine.state.today;
        today.slots.emplace_back(++today.lastSlotID, Slot::Kind::engine, StandInPicker::card("c"));
        run.engine.present(today.lastSlotID, today.slots.back().card, when, run.settings);
        // Takes the card down without booking an ending, so the pace counts come from the starts
        // alone.
        run.engine.presentation.reset();
    }
    EXPECT_EQ(run.engine.state.pace.offeredDays, 2);
    EXPECT_EQ(run.engine.state.pace.offeredSinceChange, 2);
    EXPECT_EQ(run.engine.state.history.day(engineToday)->presentations, 2);
}
