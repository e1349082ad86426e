/*
 * Hands hook events and driver callbacks straight to the model, without a socket, and checks what
 * reaches the ledger, the driver, the overlay and the shell. The tests share a model whose driver
 * is made by hand, and call start only where they need system events, clock events or the
 * assistive-technology callback. Time, the main queue and the overlay's closing move only when a
 * test moves them, so the state between a lift and the end of its closing can be checked.
 */
#include <gtest/gtest.h>

#include "AppModelHarness.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/HookChannel.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

constexpr const char* firstPrompt = "Set up the new service skeleton with health checks and a first endpoint";

// A model on the driver tests' working week, with an engine of its own but not started.
std::shared_ptr<AppModel> modelWithEngine(AppModelHarness& h) {
    // Saved before the model is made, so that the model finds these settings when it reads the
    // defaults.
    SettingsStore(h.defaults).save(driverSettings().user);
    const auto model = h.make();
    model->makeDriver(driverCatalogue(), EngineState::fresh(), PromptRing());
    return model;
}

HookEvent prompt(Agent agent = Agent::claude, const char* text = firstPrompt) {
    return HookEvent(agent, "a", HookEvent::Kind::promptSubmitted, PromptFeaturizer::features(text, driverSalt()));
}

} // namespace

// Runs through every kind of event, each with a new harness, so that neither the ledger nor the
// count of desk reads carries over from one kind to the next. Any kind marks the agent as heard
// from, but only a prompt sets its last prompt time.
TEST(AppModelEvents, OnlyAPromptIsWeighedAgainstTheDesk) {
    for (const auto kind : allCases<HookEvent::Kind>()) {
        SCOPED_TRACE(rawValue(kind));
        AppModelHarness h;
        const auto model = modelWithEngine(h);
        h.moveTo(h.at(9, 5));
        // The desk as sampled would keep any exercise away.
        h.desk->staged.screenLocked = true;
        // Only a prompt carries features; the other kinds are built without them.
        model->handle(HookEvent(Agent::cursor, "a", kind,
                                kind == HookEvent::Kind::promptSubmitted
                                    ? std::optional(PromptFeaturizer::features(firstPrompt, driverSalt()))
                                    : std::nullopt));
        EXPECT_EQ(h.desk->reads > 0, kind == HookEvent::Kind::promptSubmitted);
        EXPECT_TRUE(model->agents().ledger().heardFrom.contains(Agent::cursor));
        EXPECT_EQ(model->agents().ledger().lastPromptAt.contains(Agent::cursor),
                  kind == HookEvent::Kind::promptSubmitted);
        EXPECT_FALSE(h.overlay->session());
    }
}

// The settings are held by reference and no hook event is handled in this test, so each
// expectation can pass only if the model pushed the change to the driver when it happened.
TEST(AppModelEvents, TheDriverHearsEachChangeOfItsSettingsWhenItHappensNotAtTheNextEvent) {
    AppModelHarness h;
    const auto model = modelWithEngine(h);
    model->start();
    const auto& driven = model->driver()->settings();
    // Picks a value that differs from the current one, whatever that is, so that the setter makes
    // a real change.
    const Fitness other = model->panes().fitness() == Fitness::rarely ? Fitness::regularly : Fitness::rarely;
    model->panes().setFitness(other);
    EXPECT_EQ(driven.user.fitness, other);
    model->setOnboardingListening(true);
    EXPECT_TRUE(driven.onboardingListening);
    h.assistiveTech = true;
    ASSERT_TRUE(h.assistiveTechChanged);
    // Setting the flag only changes what the model would read if it asked. This callback, which
    // the model handed to the environment, tells it to ask.
    h.assistiveTechChanged();
    EXPECT_TRUE(driven.assistiveTech);

    // The new calendar changes zone and locale together: New York shows in the driver's calendar,
    // and en_US turns its clock style to twelve hours. The model takes it up at the clock event.
    h.currentCalendar = Calendar("America/New_York", "en_US");
    h.clockEvents->change(ClockEvents::Change::timeZone);
    EXPECT_EQ(driven.calendar.timeZone(), "America/New_York");
    EXPECT_EQ(model->driver()->clock, ClockStyle::twelveHour);
}

// Covers three cases: a back-off told at once, one kept until the overlay has closed, and one
// dropped because it ran out in the meantime.
TEST(AppModelEvents, ABackOffIsToldOnceNothingIsOnScreen) {
    AppModelHarness h;
    const auto model = modelWithEngine(h);
    h.moveTo(h.at(9, 5));

    // Nothing on screen: at once.
    model->driver()->onPaused(h.at(9, 20));
    EXPECT_EQ(h.paused, std::vector<Date>{h.at(9, 20)});
    h.paused.clear();

    // During an exercise: kept until the overlay has closed.
    bool onScreenBeforeShowing = false;
    h.overlay->onPresent = [&] { onScreenBeforeShowing = model->isExerciseOnScreen(); };
    model->driver()->tryOne();
    ASSERT_TRUE(h.overlay->session());
    EXPECT_TRUE(onScreenBeforeShowing);
    const auto epoch = model->engineEpoch();
    model->driver()->onPaused(h.at(9, 30));
    // The engine epoch moves on at once, even though the shell is not told of the back-off yet.
    EXPECT_EQ(model->engineEpoch(), epoch + 1);
    EXPECT_TRUE(h.paused.empty());
    model->driver()->released();
    EXPECT_EQ(h.overlay->calls, (std::vector<std::string>{"present", "lift"}));
    // Lifting only begins the closing. The exercise counts as on screen until finishClosing, and
    // the back-off waits for that as well.
    EXPECT_TRUE(model->isExerciseOnScreen());
    EXPECT_TRUE(h.paused.empty());
    h.overlay->finishClosing();
    EXPECT_FALSE(model->isExerciseOnScreen());
    EXPECT_EQ(h.paused, std::vector<Date>{h.at(9, 30)});
    EXPECT_EQ(std::count(h.transcript.begin(), h.transcript.end(), "lifted"), 1);

    // One that has ended by the time the overlay closes is dropped.
    h.paused.clear();
    h.moveTo(h.at(10));
    model->driver()->tryOne();
    ASSERT_TRUE(h.overlay->session());
    // This back-off ends at 10:00:10 and the overlay closes at 10:00:11, one second too late, so
    // the shell hears nothing of it.
    model->driver()->onPaused(h.at(10, 0, 10));
    model->driver()->released();
    h.moveTo(h.at(10, 0, 11));
    h.overlay->finishClosing();
    EXPECT_TRUE(h.paused.empty());
}

TEST(AppModelEvents, ASnoozesBackOffIsSaidOnceTheOverlayHasClosedAndBeforeTheLiftIsTold) {
    AppModelHarness h;
    const auto model = modelWithEngine(h);
    // A prompt puts an exercise up, Esc is held from 5 s, and by 10 s the snooze has been booked and lifted.
    const auto snoozeAt = [&](Date at, const char* text) {
        h.moveTo(at);
        model->handle(prompt(Agent::claude, text));
        ASSERT_TRUE(h.overlay->session());
        h.moveTo(at + 5);
        h.overlay->session()->escDown();
        h.moveTo(at + 10);
        EXPECT_EQ(h.overlay->calls.back(), "lift");
    };
    snoozeAt(h.at(9, 5), firstPrompt);
    h.overlay->finishClosing();
    // The first deferral of the day starts no back-off.
    EXPECT_TRUE(h.paused.empty());

    h.transcript.clear();
    snoozeAt(h.at(10, 4), "Refactor the billing module so invoices render through one template");
    EXPECT_TRUE(model->isExerciseOnScreen());
    EXPECT_TRUE(h.paused.empty());
    h.overlay->finishClosing();
    // The prompt comes at 10:04:00, Esc goes down at 10:04:05 and the snooze is booked at
    // 10:04:08, after three seconds of holding. The back-off is counted from that moment, not from
    // 10:04:10, where the clock stands when the overlay closes.
    EXPECT_EQ(h.paused, std::vector<Date>{h.at(10, 4, 8) + Engine::backoffLength});
    EXPECT_EQ(model->driver()->backoffEnd(), h.paused.front());
    // Only the order of these two lines matters here, so the other transcript lines are taken out.
    std::erase_if(h.transcript, [](const std::string& line) { return line != "paused" && line != "lifted"; });
    EXPECT_EQ(h.transcript, (std::vector<std::string>{"paused", "lifted"}));
}

TEST(AppModelEvents, TheFirstRunIsToldArrivedOnceThenPresented) {
    AppModelHarness h;
    // Codex is connected and trusted, but was not heard since its entries changed.
    AgentLedger codex;
    codex.connected = {Agent::codex};
    codex.codexPlacement = "entries";
    codex.codexVerifiedPlacement = "entries";
    // The placements match, but the entries changed at 08:00 and nothing was heard after that, so
    // Codex does not count as verified until the prompt at 09:05.
    codex.codexEntriesChangedAt = h.at(8);
    AgentLedger::Store(*h.defaults).save(codex);
    const auto model = modelWithEngine(h);
    model->setOnboardingListening(true);
    EXPECT_TRUE(model->driver()->settings().onboardingListening);
    h.moveTo(h.at(9, 5));

    model->handle(prompt(Agent::codex));
    // Verified as of before this event, which itself verifies Codex.
    EXPECT_EQ(h.tryOne, std::vector<TryOneSignal>{TryOneSignal::arrived(Agent::codex, false, true)});
    EXPECT_TRUE(model->agents().ledger().codexVerified());
    EXPECT_FALSE(h.overlay->session());

    model->handle(HookEvent(Agent::codex, "a", HookEvent::Kind::stopped));
    // A stop during the delay sends no second signal.
    EXPECT_EQ(h.tryOne.size(), 1u);

    bool onScreenBeforeShowing = false;
    h.overlay->onPresent = [&] { onScreenBeforeShowing = model->isExerciseOnScreen(); };
    h.moveTo(h.at(9, 5) + EngineDriver::firstRunDelay);
    ASSERT_TRUE(h.overlay->session());
    EXPECT_TRUE(onScreenBeforeShowing);
    ASSERT_EQ(h.tryOne.size(), 2u);
    EXPECT_EQ(h.tryOne[1], TryOneSignal::presented(h.overlay->session()));

    // Shown, it is no longer arriving: the screen locking lets it go and withdraws nothing.
    model->start();
    h.systemEvents->away(SystemEvents::Away::locked);
    // The away event reaches the model through the main queue, so nothing happens until the queue
    // is run.
    h.main->runPending();
    EXPECT_FALSE(h.overlay->session());
    EXPECT_EQ(h.tryOne.size(), 2u);
}

// The counterpart of the test above: here the screen locks during the delay, before the exercise
// is shown, so the shell is told that the first run is withdrawn.
TEST(AppModelEvents, AFirstRunThatGoesAwayBeforeItShowsIsWithdrawn) {
    AppModelHarness h;
    const auto model = modelWithEngine(h);
    model->start();
    model->setOnboardingListening(true);
    h.moveTo(h.at(9, 5));
    model->handle(prompt());
    ASSERT_EQ(h.tryOne.size(), 1u);

    // The screen locks: the driver lets the card go and the model follows it.
    h.systemEvents->away(SystemEvents::Away::locked);
    h.main->runPending();
    EXPECT_EQ(h.tryOne, (std::vector<TryOneSignal>{TryOneSignal::arrived(Agent::claude, false, false),
                                                   TryOneSignal::withdrawn()}));
    // Told once.
    h.systemEvents->back(SystemEvents::Back::unlocked);
    h.main->runPending();
    EXPECT_EQ(h.tryOne.size(), 2u);
    // The clock runs on to 09:10 to show that the withdrawn exercise does not turn up later.
    h.moveTo(h.at(9, 10));
    EXPECT_FALSE(h.overlay->session());
}
