/*
 * Checks what an Engine does to the state it is given while being constructed, before it handles
 * an event. Saved state goes in with a prompt ring, and the tests then read engine.state and
 * engine.ring to see what was kept, replayed or put back. The later tests build the engine from a
 * catalogue, as the application does, and draw from the system's random source.
 */
#include <set>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/SystemRandomSource.hpp"
#include "EngineFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// A ring of labelled prompts, first trained in the opposite order of their ids, with one unlabelled and one
// never trained.
PromptRing labelledRing() {
    PromptRing ring;
    const Date start = clock(engineToday, 10);
    for (int i = 0; i < 5; ++i) {
        const auto features = featuresOf(i % 2 ? "Rename the settings store" : "Fix the failing parser test now");
        PromptRecord record(0, start + 60.0 * i, Agent::claude, true, i == 0, std::nullopt, std::nullopt, features,
                            std::nullopt, std::nullopt, std::nullopt, 0.5, ModelHead::full45,
                            DecisionReason::Case::bar);
        if (i < 4) record.setY45(i % 2 == 0);
        // The numbers are 10, 9 and 8 for i = 0, 1 and 2, so rising order is the reverse of the
        // ring's. Record 3 has a label but no number, and record 4 has neither.
        if (i < 3) record.setTrained(10 - i);
        ring.append(record);
    }
    return ring;
}

} // namespace

TEST(EngineConstruction, ReplaysAModelOfAnOlderFeatureMap) {
    auto state = EngineState::fresh();
    state.model.featureMapVersion = 1;
    // These counts disagree with the ring, which holds four labels, two of them true. A figure
    // that was kept can so be told from one that was counted again.
    state.model.trainings = 40;
    state.model.positives = 7;
    auto engine = makeEngine(state, labelledRing());

    const auto& model = engine.state.model;
    EXPECT_EQ(model.featureMapVersion, 2);
    EXPECT_EQ(model.trainings, 4) << "one step for each labelled record";
    EXPECT_EQ(model.positives, 7) << "labels are not counted again";
    const auto& records = engine.ring.records();
    for (const auto& r : records) EXPECT_FALSE(r.v()) << "sketches of the old map are dropped";
    // Replayed in the order first trained: ids 2, 1, 0, then 3 that never was.
    EXPECT_EQ(records[2].trained(), 0);
    EXPECT_EQ(records[1].trained(), 1);
    EXPECT_EQ(records[0].trained(), 2);
    EXPECT_EQ(records[3].trained(), 3);
    EXPECT_FALSE(records[4].trained());

    // The same ring goes in with a model of the current version; a replay would show as 4 instead
    // of 40.
    auto current = EngineState::fresh();
    current.model.trainings = 40;
    EXPECT_EQ(makeEngine(current, labelledRing()).state.model.trainings, 40) << "a current model is kept";
}

TEST(EngineConstruction, NothingIsOnScreenWhenTheEngineIsMade) {
    auto state = EngineState::fresh();
    state.today.day = engineToday;
    // A saved slot can still say onScreen, but a new engine has no presentation to go with it, so
    // construction puts the slot back to pending.
    TodayState::Slot shown(3, TodayState::Slot::Kind::engine, ExerciseCard{});
    shown.status = TodayState::Slot::Status::onScreen;
    state.today.slots = {shown};
    const auto engine = makeEngine(state);
    EXPECT_EQ(engine.state.today.slots.at(0).status, TodayState::Slot::Status::pending);
    EXPECT_FALSE(engine.onScreen());
    EXPECT_TRUE(engine.knnEnabled());
    EXPECT_FALSE(engine.recordedPrompt());
}

TEST(EngineConstruction, TheApplicationsEngineTakesThePickerAndTheFirstRunCardFromTheCatalogue) {
    // The fixture's library with a first-run dose on plank-2.
    const auto base = pickerCatalogue();
    // The dose is set on a copy of the versions and a second catalogue is built from it, so base
    // stays without a first-run dose for the last check, where no card is expected.
    auto versions = base.versions();
    for (auto& version : versions)
        if (version.id == VersionID("plank-2")) version.firstRunDose = Version::FirstRunDose{repsStage(3, 3), 20};
    const auto catalogue = makeCatalogue(base.moves(), versions, base.rules());

    const Engine engine(catalogue, EngineState::fresh(), PromptRing(), std::make_shared<SystemRandomSource>());
    EXPECT_EQ(engine.catalogVersion(), catalogue.catalogVersion());
    ASSERT_TRUE(engine.firstRunCard());
    EXPECT_EQ(engine.firstRunCard()->version, VersionID("plank-2"));
    EXPECT_EQ(engine.firstRunCard()->dose, DoseTarget::firstRun());
    EXPECT_EQ(engine.firstRunCard(), catalogue.card(*catalogue.version(VersionID("plank-2")), DoseTarget::firstRun(),
                                                    CueContext{}));
    EXPECT_NE(dynamic_cast<const ExercisePicker*>(&engine.picker()), nullptr);
    EXPECT_FALSE(Engine(base, EngineState::fresh(), PromptRing(), std::make_shared<SeededRandomSource>(1))
                     .firstRunCard());
}

TEST(EngineConstruction, TheSystemRandomSourceDrawsFromTheKernel) {
    SystemRandomSource source;
    std::set<std::uint64_t> draws;
    for (int i = 0; i < 16; ++i) draws.insert(source.next());
    // The set drops repeats, so at least 15 of 16 draws must differ. A source that returned a
    // constant would leave one.
    EXPECT_GT(draws.size(), 14u);
}
