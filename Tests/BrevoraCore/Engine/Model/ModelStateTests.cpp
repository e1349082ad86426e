/*
 * Checks the persistent model state: the label counters, the switch they turn on, the stored JSON
 * form and the rebuild after a change of feature map version. Counting labels leaves the heads
 * alone; they learn in separate steps. A rebuild starts both heads from their priors, replays the
 * labelled records of the ring and writes the new training order back into it, but keeps the
 * counters and the switch.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Model/ModelState.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "ModelFixtures.hpp"

using namespace brevora;
using brevora::testing::record;
using brevora::testing::sketchText;
using nlohmann::json;

namespace {
ModelState countAll(const std::vector<bool>& labels) {
    ModelState state;
    for (bool y : labels) state.count(y);
    return state;
}
std::vector<bool> labels(int positives, int negatives) {
    std::vector<bool> out(static_cast<std::size_t>(positives), true);
    out.insert(out.end(), static_cast<std::size_t>(negatives), false);
    return out;
}
} // namespace

// The switch turns on at 200 labels of whatever kind, or at 100 once there are at least ten of
// each. So 10 and 90 suffice, while 9 and 190 do not.
TEST(ModelState, SwitchesOnAfterEnoughLabels) {
    EXPECT_FALSE(countAll(labels(0, 199)).switched);
    EXPECT_TRUE(countAll(labels(0, 200)).switched);
    EXPECT_TRUE(countAll(labels(10, 90)).switched);
    EXPECT_FALSE(countAll(labels(9, 91)).switched);
    EXPECT_FALSE(countAll(labels(9, 190)).switched);
    EXPECT_TRUE(countAll(labels(10, 91)).switched);
    // With 119 labels but nine negatives the state still waits; the tenth negative turns it on at
    // 120.
    auto lateTenth = labels(110, 9);
    EXPECT_FALSE(countAll(lateTenth).switched);
    lateTenth.push_back(false);
    auto state = countAll(lateTenth);
    EXPECT_TRUE(state.switched);
    EXPECT_EQ(state.labelled(), 120);
    EXPECT_EQ(state.full45, HeadWeights(FeatureMap::fullPrior));
    EXPECT_EQ(state.trainings, 0);
}

TEST(ModelState, ReadsEveryKeyAsOptional) {
    auto empty = json::object().get<ModelState>();
    ModelState fresh;
    // A missing version reads as 0 rather than the current 2, so a state stored without one asks
    // for a rebuild.
    fresh.featureMapVersion = 0;
    EXPECT_EQ(empty, fresh);
    EXPECT_TRUE(empty.needsRebuild());

    ModelState learned;
    learned.full45.weights[2] = 0.25;
    learned.timing45.sums[7] = 1.5;
    learned.positives = 12;
    learned.negatives = 3;
    learned.switched = true;
    learned.trainings = 15;
    json stored = learned;
    EXPECT_EQ(stored.get<ModelState>(), learned);

    json shortFull = stored;
    // One weight short makes the whole head unusable, so its sums go back to the start as well.
    // The other head and the counters are kept.
    shortFull["full45"]["weights"].erase(0);
    auto a = shortFull.get<ModelState>();
    EXPECT_EQ(a.full45, HeadWeights(FeatureMap::fullPrior));
    EXPECT_EQ(a.timing45, learned.timing45);
    EXPECT_EQ(a.positives, 12);
    EXPECT_EQ(a.featureMapVersion, 2);

    json longTiming = stored;
    longTiming["timing45"]["sums"].push_back(0);
    auto b = longTiming.get<ModelState>();
    EXPECT_EQ(b.timing45, HeadWeights(FeatureMap::timingPrior));
    EXPECT_EQ(b.full45, learned.full45);

    auto switchedOnly = json{{"switched", true}}.get<ModelState>();
    EXPECT_TRUE(switchedOnly.switched);
    // The switch stays on once set: a single counted label, far below the thresholds, must not
    // turn it off again.
    switchedOnly.count(false);
    EXPECT_TRUE(switchedOnly.switched);

    // Keys may be missing, but one that is present needs the right type, and a head that is
    // present needs both its arrays.
    for (const char* bad : {R"({"positives":"3"})", R"({"switched":1})", R"({"full45":{"weights":[]}})",
                            R"({"featureMapVersion":2.5})", R"({"timing45":[]})"})
        EXPECT_THROW(json::parse(bad).get<ModelState>(), DecodingError) << bad;
}

TEST(ModelState, HeadsThatAreNotFiniteAreStoredAtTheirPriors) {
    ModelState state;
    state.full45.weights[4] = std::nan("");
    state.timing45.sums[0] = INFINITY;
    state.positives = 4;
    json stored = state;
    // nlohmann::json writes NaN and infinity as null, which would not read back as a number, so
    // such a head is replaced before it is written.
    EXPECT_EQ(stored.dump().find("null"), std::string::npos);
    auto back = stored.get<ModelState>();
    EXPECT_EQ(back.full45, HeadWeights(FeatureMap::fullPrior));
    EXPECT_EQ(back.timing45, HeadWeights(FeatureMap::timingPrior));
    EXPECT_EQ(back.positives, 4);
}

TEST(ModelState, CountersDoNotWrap) {
    auto state = json{{"positives", INT64_MAX}, {"negatives", 5}}.get<ModelState>();
    // Both the counter and the total stop at the largest value. Adding 1, or the 5 negatives,
    // would otherwise overflow a signed integer.
    state.count(true);
    EXPECT_EQ(state.positives, INT64_MAX);
    EXPECT_EQ(state.labelled(), INT64_MAX);
    EXPECT_TRUE(state.switched);
}

namespace {
// A ring of labelled records, some already trained out of order, some not labelled at all.
PromptRing trainingRing() {
    PromptRing ring;
    struct Row { std::optional<bool> y; std::optional<std::int64_t> trained; bool features; };
    // The two records trained at 5 test the tie, the third has no label and must be skipped, and
    // two have no features, so the full head can't learn from them.
    const Row rows[] = {{true, 5, true}, {false, std::nullopt, false}, {std::nullopt, std::nullopt, true},
                        {true, 1, false}, {false, 5, true}, {true, std::nullopt, true}};
    int i = 0;
    for (const auto& row : rows) {
        auto r = row.features ? record(Agent::codex, false, PromptFeatures{10 * i, 2, i % 2 == 0, false,
                                                                           sketchText({{i, 1}})})
                              : record(Agent::claude, i == 1);
        r.setY45(row.y);
        r.setTrained(row.trained);
        r.setVote(0.6);
        r.setP0(0.4);
        ring.append(r);
        ++i;
    }
    return ring;
}
} // namespace

TEST(ModelState, RebuildReplaysLabelledRecordsInTrainingOrder) {
    // A version other than 2 calls for a rebuild, be it older or newer, but sketches are dropped
    // just for the older ones.
    for (std::int64_t storedVersion : {0, 1, 3}) {
        auto ring = trainingRing();
        ModelState state;
        state.featureMapVersion = storedVersion;
        // Leftovers that the rebuild has to discard: the heads must come out as if this weight and
        // the 99 trainings had not been there.
        state.full45.weights[0] = 5;
        state.positives = 7;
        state.switched = true;
        state.trainings = 99;
        ASSERT_TRUE(state.needsRebuild());

        // Expected order: trained 1 (id 3), trained 5 (ids 0, 4), then untrained by id (1, 5).
        auto expectedRing = trainingRing();
        if (storedVersion < 2) expectedRing.dropOldSketches();
        HeadWeights full(FeatureMap::fullPrior), timing(FeatureMap::timingPrior);
        for (std::int64_t id : {3, 0, 4, 1, 5}) {
            auto r = *expectedRing.record(id);
            timing.learn(r, *r.y45(), ModelHead::timing45);
            // The timing head learns from all five labelled records, the full head just from ids
            // 0, 4 and 5. Each step depends on the weights before it, so the order has to match
            // exactly.
            if (r.hasFeatures()) full.learn(r, *r.y45(), ModelHead::full45);
        }

        state.rebuild(ring);
        EXPECT_EQ(state.full45, full);
        EXPECT_EQ(state.timing45, timing);
        EXPECT_EQ(state.trainings, 5);
        EXPECT_EQ(state.featureMapVersion, 2);
        // The ring holds three positives, so a 7 here shows that the counter was kept and not
        // counted anew.
        EXPECT_EQ(state.positives, 7);
        EXPECT_TRUE(state.switched);
        EXPECT_FALSE(state.needsRebuild());
        std::vector<std::optional<std::int64_t>> trained;
        for (const auto& r : ring.records()) trained.push_back(r.trained());
        // The list goes by id and holds the new places in the replay: id 3 went first and gets 0,
        // id 0 gets 1, id 4 gets 2, id 1 gets 3 and id 5 gets 4. The unlabelled id 2 stays without
        // one.
        EXPECT_EQ(trained, (std::vector<std::optional<std::int64_t>>{1, 3, std::nullopt, 0, 2, 4}));
        EXPECT_EQ(ring.records()[0].v().has_value(), storedVersion > 2) << storedVersion;
        // The vote stored with the record is kept as it was, even when its sketch has been
        // dropped.
        EXPECT_EQ(ring.records()[0].vote(), 0.6);
    }
}
