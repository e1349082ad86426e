#include <filesystem>
#include <gtest/gtest.h>

#include "AppModelHarness.hpp"
#include "BrevoraCore/Engine/DriverHarness.hpp"
#include "Support/LogLines.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

TEST(AppModelConstruction, LoadsWhatIsStoredAndOpensNothing) {
    AppModelHarness h;
    // Stored settings with one hide that ran out an hour ago and one still running, sounds off; prompts off on
    // disk; a stored ledger.
    auto stored = UserSettings::defaults(AppModelHarness::berlin());
    stored.sound = false;
    stored.hiddenVersions = {{VersionID("neck-turn-1"), h.at(8)}, {VersionID("neck-turn-2"), h.at(10)}};
    SettingsStore(h.defaults).save(stored);
    AgentLedger ledger;
    ledger.connected = {Agent::codex};
    AgentLedger::Store(*h.defaults).save(ledger);
    fs::create_directories(h.support() / "Timing");
    writeFile(h.support() / "Timing/prompts-off", "");
    h.catalogue = driverCatalogue();
    h.transcript.clear();

    const auto model = h.make();
    EXPECT_FALSE(model->settings().usePromptText);
    EXPECT_FALSE(model->settings().sound);
    EXPECT_FALSE(h.sound->chimeEnabled);
    EXPECT_EQ(model->settings().hiddenVersions,
              (std::map<VersionID, Date>{{VersionID("neck-turn-2"), h.at(10)}}));
    EXPECT_EQ(model->ledger(), ledger);
    EXPECT_EQ(AppModelProbe::logicalDay(*model), LogicalDay(2026, 5, 6));
    EXPECT_EQ(h.overlay->stopMessage, h.catalogue->rules().global.stopMessage);
    EXPECT_TRUE(h.overlay->onClosed);
    EXPECT_EQ(model->installer().helperPath(), (h.support() / "bin/brevora-hook").string());
    EXPECT_EQ(model->loginItemStatus(), LoginItemStatus::notRegistered);

    // A model that is never started, as the snapshot gallery builds them, has no engine, socket, writer or
    // timer, and wrote nothing: not even the settings it cleaned up.
    EXPECT_FALSE(model->driver());
    EXPECT_FALSE(AppModelProbe::receiver(*model));
    EXPECT_FALSE(AppModelProbe::stateWriter(*model));
    EXPECT_FALSE(AppModelProbe::transitionTimer(*model));
    EXPECT_TRUE(h.transcript.empty()) << h.transcript.front();
    EXPECT_EQ(fs::directory_iterator(h.support() / "Timing")->path().filename(), "prompts-off");
    EXPECT_FALSE(fs::exists(h.support() / "state.json"));
}

TEST(AppModelConstruction, StartsEmptyWithNothingStored) {
    AppModelHarness h;
    const auto model = h.make();
    EXPECT_EQ(model->settings(), UserSettings::defaults(AppModelHarness::berlin()));
    EXPECT_EQ(model->ledger(), AgentLedger{});
    EXPECT_FALSE(h.overlay->stopMessage);
    EXPECT_TRUE(h.sound->chimeEnabled);
    EXPECT_FALSE(model->catalogue());
}
