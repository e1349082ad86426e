#include "DriverHarness.hpp"
#include "DriverScenario.hpp"
#include "Tests/Support/GoldenFile.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace brevora;
using namespace brevora::testing;
using Lines = std::vector<std::string>;

namespace {

// The first prompt of the install day: the engine presents hip-circle-1 in slot 1.
constexpr const char* firstPrompt = "Set up the new service skeleton with health checks and a first endpoint";
constexpr const char* secondPrompt =
    "Add request validation to the endpoint and return useful error messages";

EngineSettings listening() {
    auto settings = driverSettings();
    settings.onboardingListening = true;
    return settings;
}

} // namespace

// An exercise stays up for as long as its agent works: what happens meanwhile is saved as it happens, and the
// exercise's own ending as it is booked and as it lifts.
TEST(EngineDriver, AHookEventWhileAnExerciseIsUpIsSavedWithoutWaitingForTheLift) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->handle(h.prompt(firstPrompt), {});
    EXPECT_EQ(h.take(), (Lines{"present hip-circle-1", "save"}));
    h.moveTo(h.at(9, 5, 30));
    h.driver->handle(h.event(HookEvent::Kind::stopped), {});
    h.driver->handle(h.prompt(secondPrompt, "b", Agent::codex), {});
    EXPECT_EQ(h.take(), (Lines{"save", "save"}));
    EXPECT_EQ(h.driver->engine().ring.records().size(), 2U);
    h.driver->released();
    EXPECT_EQ(h.take(), (Lines{"save", "lift released", "save", "save"}));
    EXPECT_FALSE(h.driver->session());
    EXPECT_FALSE(h.driver->engine().presentation);
}

TEST(EngineDriver, ARecordedPromptToTheCardUpMarksItsAgentWorkingAndADuplicateDoesNot) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->handle(h.prompt(firstPrompt), {});
    const auto session = h.driver->session();
    ASSERT_TRUE(session);
    h.driver->handle(h.event(HookEvent::Kind::stopped), {});
    EXPECT_FALSE(session->agentWorking());
    EXPECT_TRUE(session->agentFinished());

    // The same prompt a second later is dropped as a duplicate.
    h.moveTo(h.at(9, 5, 1));
    h.driver->handle(h.prompt(firstPrompt), {});
    EXPECT_FALSE(session->agentWorking());
    EXPECT_TRUE(session->agentFinished());

    // Any agent's new prompt counts.
    h.driver->handle(h.prompt(secondPrompt, "b", Agent::codex), {});
    EXPECT_TRUE(session->agentWorking());
    EXPECT_FALSE(session->agentFinished());
}

TEST(EngineDriver, DuringOnboardingTheFirstRunCardWaitsAndFollowsItsAgent) {
    {
        // The agent stops inside the delay: the card comes up ready.
        DriverHarness h(listening());
        h.moveTo(h.at(9, 5));
        h.driver->handle(h.prompt(firstPrompt), {});
        EXPECT_EQ(h.take(), Lines{"save"});
        h.moveTo(h.at(9, 5, 1));
        h.driver->handle(h.event(HookEvent::Kind::stopped), {});
        EXPECT_FALSE(h.driver->session());
        h.scheduler->advance(0.49);
        EXPECT_EQ(h.take(), Lines{"save"});
        h.scheduler->advance(0.01);
        EXPECT_EQ(h.take(), Lines{"present neck-turn-1"});
        const auto session = h.driver->session();
        ASSERT_TRUE(session);
        EXPECT_TRUE(session->isFirstRun());
        EXPECT_EQ(session->phase(), ExerciseSession::Phase::ready);
        EXPECT_FALSE(session->agentWorking());
    }
    {
        // A later prompt inside the delay makes it unfinished again.
        DriverHarness h(listening());
        h.moveTo(h.at(9, 5));
        h.driver->handle(h.prompt(firstPrompt), {});
        h.moveTo(h.at(9, 5) + 0.5);
        h.driver->handle(h.event(HookEvent::Kind::stopped), {});
        h.moveTo(h.at(9, 5, 1));
        h.driver->handle(h.prompt(secondPrompt), {});
        h.scheduler->advance(0.5);
        const auto session = h.driver->session();
        ASSERT_TRUE(session);
        EXPECT_EQ(session->phase(), ExerciseSession::Phase::counting);
        EXPECT_TRUE(session->agentWorking());
    }
    {
        // An input request inside the delay withdraws the card: nothing comes up.
        DriverHarness h(listening());
        h.moveTo(h.at(9, 5));
        h.driver->handle(h.prompt(firstPrompt), {});
        h.take();
        h.driver->handle(h.event(HookEvent::Kind::needsInput), {});
        EXPECT_EQ(h.take(), Lines{"save"});
        EXPECT_FALSE(h.driver->engine().presentation);
        ASSERT_TRUE(h.driver->engine().state.today.pendingFirstRun());
        h.scheduler->advance(10);
        EXPECT_EQ(h.take(), Lines{});
        EXPECT_FALSE(h.driver->session());
    }
}

TEST(EngineDriver, TryOneShowsAtOnceWithoutAgent) {
    DriverHarness h(listening());
    h.moveTo(h.at(9, 5));
    h.driver->tryOne();
    EXPECT_EQ(h.take(), (Lines{"present neck-turn-1", "save"}));
    const auto session = h.driver->session();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->agentWorking());
    EXPECT_EQ(h.driver->sessionSlot(), h.driver->engine().presentation->slot.id);
    h.driver->released();
    EXPECT_EQ(h.takeEvents(), (Lines{"exercise_ended agent=none agent_working_at_end=false "
                                     "exercise=neck-turn exercise_of_day=1 first_run=true "
                                     "outcome=released seconds=0 step_up=false version=neck-turn-1"}));
}

namespace {

// Opens the More row once the type-ahead guard is over and picks a reason.
void choose(DriverHarness& h, SwapReason reason) {
    auto session = h.driver->session();
    ASSERT_TRUE(session);
    h.scheduler->advance(ExerciseSession::typeAheadGuard);
    session->pressMore(false);
    session->choose(reason);
}

} // namespace

// A swap that finds nothing is reported with the ending: the driver's day shows it.
TEST(EngineDriver, ASuccessfulSwapIsReportedAsSwappedAndRestartsTheTime) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->handle(h.prompt(firstPrompt), {});
    h.take();
    choose(h, SwapReason::cantDoItHere);
    EXPECT_EQ(h.driver->session()->card().version.rawValue, "plank-2");
    EXPECT_EQ(h.takeEvents(),
              (Lines{"exercise_ended agent=claude agent_working_at_end=true exercise=hip-circle "
                     "exercise_of_day=1 first_run=false outcome=swapped reason=cant_do_here "
                     "seconds=0 step_up=false version=hip-circle-1"}));
    h.scheduler->advance(59);
    choose(h, SwapReason::unclear);
    EXPECT_EQ(h.driver->session()->card().version.rawValue, "neck-turn-1");
    EXPECT_EQ(h.takeEvents(), (Lines{"exercise_ended agent=claude agent_working_at_end=true exercise=plank "
                                     "exercise_of_day=1 first_run=false outcome=swapped reason=unclear "
                                     "seconds=60 step_up=false version=plank-2"}));
    h.scheduler->advance(12);
    h.driver->released();
    EXPECT_EQ(h.takeEvents(),
              (Lines{"exercise_ended agent=claude agent_working_at_end=true exercise=neck-turn "
                     "exercise_of_day=1 first_run=false outcome=released seconds=10 "
                     "step_up=false version=neck-turn-1"}));
}

TEST(EngineDriver, AnItHurtsEndingHidesTheVersionForFourteenDaysFromThen) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->handle(h.prompt(firstPrompt), {});
    h.take();
    choose(h, SwapReason::itHurts);
    // One call for the whole list of changes.
    EXPECT_EQ(h.take(), (Lines{"settings", "save"}));
    ASSERT_EQ(h.changedSettings.size(), 1U);
    const auto& hidden = h.changedSettings.front().hiddenVersions;
    ASSERT_TRUE(hidden.contains(VersionID("hip-circle-1")));
    EXPECT_EQ(hidden.at(VersionID("hip-circle-1")), h.at(9, 5, 1) + 1209600);
    EXPECT_EQ(h.driver->settings().user, h.changedSettings.front());
    EXPECT_EQ(h.takeEvents(),
              (Lines{"exercise_ended agent=claude agent_working_at_end=true exercise=hip-circle "
                     "exercise_of_day=1 first_run=false outcome=ended_by_reason reason=it_hurts "
                     "seconds=0 step_up=false version=hip-circle-1"}));
}

TEST(EngineDriver, ASnoozeThatStartsABackOffIsToldAfterTheLift) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->handle(h.prompt(firstPrompt), {});
    h.take();
    h.scheduler->advance(ExerciseSession::typeAheadGuard);
    h.driver->session()->snoozeNow();
    h.scheduler->advance(ExerciseSession::snoozeHold);
    // The first deferral starts no back-off.
    EXPECT_EQ(h.take(), (Lines{"save", "lift deferred", "save"}));

    h.moveTo(h.at(10, 4));
    h.driver->handle(h.prompt(secondPrompt), {});
    ASSERT_EQ(h.take(), (Lines{"present hip-circle-1", "save"}));
    h.scheduler->advance(ExerciseSession::typeAheadGuard);
    h.driver->session()->snoozeNow();
    // Booked and saved now, told once the exercise has gone.
    EXPECT_EQ(h.take(), Lines{"save"});
    h.scheduler->advance(ExerciseSession::snoozeHold);
    EXPECT_EQ(h.take(), (Lines{"lift deferred", "paused 11:04", "save"}));
    EXPECT_EQ(h.driver->backoffEnd(), h.at(10, 4, 1) + Engine::backoffLength);
}

TEST(EngineDriver, CallsThatChangeNothingSaveNothing) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->update(h.driver->settings());
    h.driver->resume();
    h.driver->tryOne();
    h.driver->released();
    h.take();
    // A first-run card is pending now, so there is nothing to defer.
    h.driver->deferFirstRun();
    EXPECT_EQ(h.take(), Lines{});

    auto changed = h.driver->settings();
    changed.user.sound = !changed.user.sound;
    h.driver->update(changed);
    EXPECT_EQ(h.take(), Lines{"save"});
    EXPECT_EQ(h.driver->settings(), changed);
    h.driver->setPromptsOff(true);
    EXPECT_EQ(h.take(), Lines{"save"});
    EXPECT_FALSE(h.driver->settings().user.usePromptText);
}

TEST(EngineDriver, ErasingHistoryLiftsTheExerciseFirstAndSavesNothingAfter) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->handle(h.prompt(firstPrompt), {});
    h.take();
    h.driver->eraseHistory();
    EXPECT_EQ(h.take(), (Lines{"save", "lift released", "save"}));
    EXPECT_FALSE(h.driver->session());
    EXPECT_EQ(h.driver->engine().state, EngineState::fresh());
    EXPECT_TRUE(h.driver->engine().ring.records().empty());
    EXPECT_FALSE(h.driver->engine().presentation);
}

TEST(EngineDriver, AReplacedSessionsLiftOnlyFreesTheEnginesLiftingSlot) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->tryOne();
    const auto first = h.driver->session();
    const auto lateLift = first->onEnd;
    h.driver->released();
    h.driver->tryOne();
    h.take();
    const auto second = h.driver->session();
    ASSERT_NE(first, second);
    lateLift(Outcome::released);
    EXPECT_EQ(h.take(), Lines{});
    EXPECT_EQ(h.driver->session(), second);
}

TEST(EngineDriver, AnOwnerMayShowAnotherExerciseFromTheLift) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->tryOne();
    h.take();
    const auto first = h.driver->session();
    bool again = true;
    h.onLift = [&](Outcome) {
        if (std::exchange(again, false)) h.driver->tryOne();
    };
    h.driver->released();
    // The booking, the new exercise, the first one's lift and the release each save.
    EXPECT_EQ(h.take(), (Lines{"save", "lift released", "present neck-turn-1", "save", "save", "save"}));
    ASSERT_TRUE(h.driver->session());
    EXPECT_NE(h.driver->session(), first);
    EXPECT_EQ(h.driver->sessionSlot(), h.driver->engine().presentation->slot.id);
    h.driver->released();
    EXPECT_EQ(h.take(), (Lines{"save", "lift released", "save", "save"}));
}

TEST(EngineDriver, AnOwnerMayLetGoOfTheDriverInsideACallback) {
    DriverHarness h;
    h.moveTo(h.at(9, 5));
    h.driver->handle(h.prompt(firstPrompt), {});
    const auto session = h.driver->session();
    h.onLift = [&](Outcome) { h.driver.reset(); };
    h.take();
    session->release();
    EXPECT_FALSE(h.driver);
    // The lift holds the driver until it returns.
    EXPECT_EQ(h.take(), (Lines{"save", "lift released", "save"}));

    // The session outlives its driver: every closure gives its neutral answer.
    EXPECT_EQ(session->onSwap(SwapReason::unclear), SwapResult{});
    EXPECT_EQ(session->snoozeForecast(h.at(9, 6)), SnoozeCopy::nextPrompt());
    EXPECT_EQ(session->snoozeForecastChange(h.at(9, 6)), std::nullopt);
    EXPECT_FALSE(session->stepUpEarned(session->card()));
    EXPECT_EQ(session->onOutcome(SessionEnding{}), EndResult{});
    session->onEnd(Outcome::released);
    EXPECT_EQ(h.take(), Lines{});
}

TEST(EngineDriver, TheDelayedFirstRunShowDoesNotKeepTheDriver) {
    DriverHarness h(listening());
    h.moveTo(h.at(9, 5));
    h.driver->handle(h.prompt(firstPrompt), {});
    const std::weak_ptr<EngineDriver> weak = h.driver;
    h.driver.reset();
    EXPECT_TRUE(weak.expired());
    h.scheduler->advance(EngineDriver::firstRunDelay);
    EXPECT_EQ(h.take(), Lines{"save"});
}

// The driver's scenarios, each compared with the golden file beside it (DriverScenario.hpp says how they are
// written); after a deliberate change, BREVORA_REGENERATE_GOLDEN=1 rewrites them, and every changed line is
// read before it is kept. "driver-day" is a whole working day; "driver-swaps" is a swap that finds a
// replacement, then an it-hurts ending and the day going on without that version.
TEST(EngineDriverScenario, ADayOfExercisesThroughTheDriver) {
    for (const std::string name : {"driver-day", "driver-swaps"}) {
        SCOPED_TRACE(name);
        expectMatchesGolden(runDriverScenario(readFile(fixturePath("Engine/" + name + ".jsonl"))),
                            "Engine/" + name + ".txt");
    }
}
