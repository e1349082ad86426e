/*
 * Sends hook events through the socket the model opened and follows them to the ledger, the engine
 * and the overlay. Sending alone changes nothing in the model: the test fires the descriptor watch
 * by hand, and that makes the model read. With a catalogue a prompt goes on to the engine, without
 * one it stops at the ledger.
 */
#include <gtest/gtest.h>

#include "AppModelHarness.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "BrevoraCore/HookChannel.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

HookEvent promptFrom(Agent agent) {
    return HookEvent(agent, "e2e", HookEvent::Kind::promptSubmitted,
                     PromptFeaturizer::features("Wire the billing export into the nightly job", driverSalt()));
}

} // namespace

// One real datagram through the socket the model opened, to the overlay.
TEST(AppModelEndToEnd, APromptThroughTheSocketPutsTheFirstRunOnTheOverlay) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    SettingsStore(h.defaults).save(driverSettings().user);
    const auto model = h.make();
    model->start();
    // Listening is switched on before the prompt is sent, so that the prompt is announced as a
    // first run and waits out its delay.
    model->setOnboardingListening(true);
    const auto socket = h.support() / "hook.sock";
    ASSERT_EQ(h.watches.descriptors().size(), 1u);
    h.moveTo(h.at(9, 5));

    ASSERT_TRUE(HookChannel::send(promptFrom(Agent::claude), socket));
    // Nothing is read until the watch says the socket is readable.
    EXPECT_FALSE(model->agents().ledger().heardFrom.contains(Agent::claude));
    h.watches.fire();
    EXPECT_TRUE(model->agents().ledger().heardFrom.contains(Agent::claude));
    // Both reads belong to the prompt. The count is still 2 at the end of the test, so showing the
    // exercise after the delay takes no further sample.
    EXPECT_EQ(h.desk->reads, 2);
    ASSERT_EQ(h.tryOne.size(), 1u);
    EXPECT_EQ(h.tryOne[0].kind, TryOneSignal::Kind::arrived);
    EXPECT_FALSE(h.overlay->session());

    bool onScreenBeforeShowing = false;
    h.overlay->onPresent = [&] { onScreenBeforeShowing = model->isExerciseOnScreen(); };
    h.moveTo(h.at(9, 5) + EngineDriver::firstRunDelay);
    ASSERT_TRUE(h.overlay->session());
    EXPECT_TRUE(h.overlay->session()->isFirstRun());
    EXPECT_TRUE(onScreenBeforeShowing);
    EXPECT_TRUE(model->isExerciseOnScreen());
    EXPECT_EQ(h.tryOne.back(), TryOneSignal::presented(h.overlay->session()));

    // A stop is handed over as it comes: the desk is not sampled for it.
    ASSERT_TRUE(HookChannel::send(HookEvent(Agent::claude, "e2e", HookEvent::Kind::stopped), socket));
    h.watches.fire();
    EXPECT_EQ(h.desk->reads, 2);
    EXPECT_TRUE(h.overlay->session()->agentFinished());
}

TEST(AppModelEndToEnd, WithoutACatalogueAnEventOnlyReachesTheLedger) {
    AppModelHarness h;
    const auto model = h.make();
    model->start();
    const auto epoch = model->engineEpoch();
    ASSERT_TRUE(HookChannel::send(promptFrom(Agent::codex), h.support() / "hook.sock"));
    h.watches.fire();
    EXPECT_TRUE(model->agents().ledger().heardFrom.contains(Agent::codex));
    // Loading from the defaults again shows that the ledger was saved and not only held in memory.
    // The time is 09:00 because this test never moves the clock.
    EXPECT_EQ(AgentLedger::Store(*h.defaults).load()->lastPromptAt.at(Agent::codex), h.at(9));
    EXPECT_EQ(h.desk->reads, 0);
    EXPECT_TRUE(h.overlay->calls.empty());
    EXPECT_EQ(model->engineEpoch(), epoch);
    EXPECT_TRUE(h.tryOne.empty());
}
