/*
 * Checks how a prompt record turns into 16 model inputs and how the two linear heads score and
 * learn from them. A record keeps its inputs up to date as its fields are set; a head takes their
 * weighted sum through a logistic function, and learning moves the weights with steps scaled by
 * the squared gradients summed so far. The full head uses the text rows, while the timing head
 * masks them out.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Model/FeatureMap.hpp"
#include "BrevoraCore/Engine/Model/HeadWeights.hpp"
#include "ModelFixtures.hpp"

using namespace brevora;
using brevora::testing::record;

namespace {
// Fits inputs made of zeros and ones: a row with another value, such as a scaled one, fails the
// test and is left out of the list.
std::vector<std::size_t> onesAt(const FeatureMap::Inputs& x) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] == 1) rows.push_back(i);
        else EXPECT_EQ(x[i], 0) << "row " << i;
    }
    return rows;
}
} // namespace

TEST(FeatureMap, PriorsAndMasks) {
    EXPECT_EQ(FeatureMap::timingPrior,
              (FeatureMap::Inputs{0, 0, 0, 0, 0, 0, 0, -0.4, 0, 0.3, 0, 0, 0, 0, 0, 0}));
    // Rows 1 to 5 and 10 are switched off for the timing head. Its prior is zero there too, so
    // those rows add nothing to its score.
    EXPECT_EQ(FeatureMap::timingMask, (FeatureMap::Inputs{1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

TEST(FeatureMap, InputsOfARecordWithoutFeatures) {
    // Row 0 is the constant, row 8 marks a missing previous duration, row 9 is 1 for want of a
    // gap, and row 12 stands for codex.
    EXPECT_EQ(onesAt(record(Agent::codex).inputs()), (std::vector<std::size_t>{0, 8, 9, 12}));
    EXPECT_EQ(onesAt(record(Agent::grok, true).inputs()), (std::vector<std::size_t>{0, 6, 8, 9, 15}));
}

TEST(FeatureMap, ScaledInputsAndTheirCaps) {
    auto r = record(Agent::claude, false, PromptFeatures{100, 2, true, true, ""});
    EXPECT_NEAR(r.inputs()[1], 1, 1e-12);
    EXPECT_EQ(r.inputs()[2], 1);
    EXPECT_EQ(r.inputs()[3], 1);
    EXPECT_EQ(r.inputs()[4], 0);  // a starts false
    EXPECT_EQ(r.inputs()[5], 1);
    r.setL(1);
    EXPECT_EQ(r.inputs()[3], 0);
    r.setW(0);
    EXPECT_EQ(r.inputs()[1], 0);
    // Row 1 is log(1 + w) / log(101), so 100 gives 1 and 10000 gives about 1.996: it is not cut
    // off at 1.
    r.setW(10000);
    EXPECT_NEAR(r.inputs()[1], std::log1p(10000.0) / std::log(101.0), 1e-12);

    struct Case { std::optional<double> prev, row7, row8; };
    // Row 7 is 0 for zero or less, reaches 1 at 600 and stops at 1.5. A missing value also gives 0
    // there, and row 8 tells it apart from a real zero.
    for (auto c : {Case{-5, 0, 0}, Case{0, 0, 0}, Case{600, 1, 0}, Case{1e9, 1.5, 0}, Case{std::nullopt, 0, 1}}) {
        r.setPrev(c.prev);
        EXPECT_NEAR(r.inputs()[7], *c.row7, 1e-12);
        EXPECT_EQ(r.inputs()[8], *c.row8);
    }
    struct GapCase { bool first; std::optional<double> gap; double row9; };
    // A first prompt gives 1 whatever its gap, as does a missing gap. Otherwise 3600 gives 1, the
    // cap is 1.2 and a negative gap gives 0.
    for (auto c : {GapCase{true, 5, 1}, GapCase{false, std::nullopt, 1}, GapCase{false, 3600, 1},
                   GapCase{false, 1e12, 1.2}, GapCase{false, -3, 0}}) {
        r.setFirst(c.first);
        r.setGap(c.gap);
        EXPECT_NEAR(r.inputs()[9], c.row9, 1e-12);
    }
}

TEST(FeatureMap, OnlyFieldsThatFeedTheInputsRecomputeThem) {
    auto r = record(Agent::codex);
    auto before = r.inputs();
    r.setP(0.9);
    r.setReason(DecisionReason::Case::present);
    r.setY45(true);
    r.setDur(50);
    EXPECT_EQ(r.inputs(), before);
    r.setGap(60);
    EXPECT_NE(r.inputs()[9], before[9]);
    r.setAgent(Agent::cursor);
    // Changing the agent has to clear the old agent's row as well as set the new one, or two
    // agents would add to the score.
    EXPECT_EQ(r.inputs()[13], 1);
    EXPECT_EQ(r.inputs()[12], 0);
}

TEST(FeatureMap, VoteFeature) {
    struct Case { std::optional<double> vote, p0; double expected; };
    const double nan = std::nan("");
    // The result is the difference of the two log-odds divided by 3 and held to -1 through 1. For
    // 0.9 against 0.1 that is 4.39 / 3, cut to 1. Votes of exactly 0 or 1, whose log-odds are
    // infinite, give 0, as do missing values and NaN.
    for (auto c : {Case{0.5, 0.5, 0}, Case{0.9, 0.1, 1}, Case{0.1, 0.9, -1}, Case{1, 0.5, 0}, Case{0, 0.5, 0},
                   Case{0.5, std::nullopt, 0}, Case{std::nullopt, 0.5, 0}, Case{nan, 0.5, 0}, Case{0.5, nan, 0},
                   Case{0.6, 0.5, std::log(1.5) / 3}}) {
        EXPECT_NEAR(FeatureMap::voteFeature(c.vote, c.p0), c.expected, 1e-12);
    }
}

TEST(HeadWeights, FreshHeadsScoreByTheirPriors) {
    auto r = record(Agent::codex);
    // The active rows 0, 8, 9 and 12 have full priors that sum to -1 + 0.3 = -0.7, and timing
    // priors that sum to 0.3. The literals further down pin the same scores without the formula.
    EXPECT_NEAR(HeadWeights(FeatureMap::fullPrior).score(r, ModelHead::full45), 1 / (1 + std::exp(0.7)), 1e-12);
    EXPECT_NEAR(HeadWeights(FeatureMap::timingPrior).score(r, ModelHead::timing45), 1 / (1 + std::exp(-0.3)), 1e-12);
    EXPECT_NEAR(HeadWeights(FeatureMap::fullPrior).score(r, ModelHead::full45), 0.332, 5e-4);
    EXPECT_NEAR(HeadWeights(FeatureMap::timingPrior).score(r, ModelHead::timing45), 0.574, 5e-4);
}

TEST(HeadWeights, OneLearningStepMovesTheActiveRowsByAboutEta) {
    auto r = record(Agent::codex);
    for (bool y : {true, false}) {
        HeadWeights head(FeatureMap::fullPrior);
        head.learn(r, y, ModelHead::full45);
        double p = 1 / (1 + std::exp(0.7));
        double g = p - (y ? 1 : 0);
        for (std::size_t i = 0; i < 16; ++i) {
            bool active = i == 0 || i == 8 || i == 9 || i == 12;
            // On the first step the root of the summed squares is |g| itself, so the step is about
            // 0.1 whatever the error. With y true, g is 0.332 - 1 = -0.668 and the sum 0.446. The
            // weights still equal their priors, so there is no pull yet.
            double expected = FeatureMap::fullPrior[i] - (active ? 0.1 * g / (std::abs(g) + 1e-6) : 0);
            EXPECT_NEAR(head.weights[i], expected, 1e-12) << i;
            EXPECT_NEAR(head.sums[i], active ? g * g : 0, 1e-12) << i;
        }
        EXPECT_NEAR(head.weights[0], y ? -0.9 : -1.1, 1e-6);
        EXPECT_NEAR(head.weights[9], y ? 0.4 : 0.2, 1e-6);
        EXPECT_NEAR(head.sums[0], y ? 0.446 : 0.110, 1e-3);
    }
}

TEST(HeadWeights, LaterStepsPullTowardThePriorWithTheOldWeight) {
    auto r = record(Agent::codex);
    HeadWeights head(FeatureMap::fullPrior);
    head.learn(r, true, ModelHead::full45);
    auto before = head;
    auto other = record(Agent::claude, true);
    head.learn(other, false, ModelHead::full45);
    // The score must come from the weights before this step, hence the copy taken above.
    double p = 1 / (1 + std::exp(-FeatureMap::dot(before.weights, other, ModelHead::full45)));
    // Row 12 (codex) is off for a claude record: only the pull toward the prior moves it.
    double g = 0.01 * (before.weights[12] - 0);
    double sum = before.sums[12] + g * g;
    EXPECT_NEAR(head.weights[12], before.weights[12] - 0.1 * g / (std::sqrt(sum) + 1e-6), 1e-15);
    // Row 0 is active and its prior is -1, so its gradient is the error for a false label plus
    // 0.01 times the distance from that prior.
    double g0 = (p - 0) + 0.01 * (before.weights[0] + 1);
    double sum0 = before.sums[0] + g0 * g0;
    EXPECT_NEAR(head.weights[0], before.weights[0] - 0.1 * g0 / (std::sqrt(sum0) + 1e-6), 1e-15);
}

TEST(HeadWeights, TheTimingHeadNeverTouchesTextRows) {
    HeadWeights head(FeatureMap::timingPrior);
    auto r = record(Agent::claude, false, PromptFeatures{300, 5, true, true, ""});
    r.setVote(0.9);
    r.setP0(0.2);
    for (int i = 0; i < 50; ++i) head.learn(r, i % 3 == 0, ModelHead::timing45);
    // The record carries text features and a vote, so without the mask these rows would pick up
    // weight. The comparison is exact because a masked row must not even receive a pull.
    for (std::size_t row : {1, 2, 3, 4, 5, 10}) {
        EXPECT_EQ(head.weights[row], 0);
        EXPECT_EQ(head.sums[row], 0);
    }
    EXPECT_TRUE(head.isValid());
}

TEST(HeadWeights, ValidityAndStoredForm) {
    HeadWeights head(FeatureMap::fullPrior);
    EXPECT_TRUE(head.isValid());
    auto json = nlohmann::json(head);
    EXPECT_EQ(json.get<HeadWeights>(), head);
    head.sums[3] = INFINITY;
    EXPECT_FALSE(head.isValid());
    head = HeadWeights(FeatureMap::fullPrior);
    head.weights.pop_back();
    EXPECT_FALSE(head.isValid());
    // Arrays of the wrong length can be read and are left to isValid(), which lets a caller
    // replace the head. A missing key or a wrong type throws instead.
    auto short_ = nlohmann::json::parse(R"({"weights":[1],"sums":[]})").get<HeadWeights>();
    EXPECT_FALSE(short_.isValid());
    for (const char* bad : {R"({"weights":[1]})", R"({"weights":[1],"sums":["x"]})", R"({"weights":1,"sums":[]})"})
        EXPECT_THROW(nlohmann::json::parse(bad).get<HeadWeights>(), DecodingError) << bad;
}
