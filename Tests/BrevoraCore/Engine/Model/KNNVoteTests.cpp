/*
 * Checks the vote that labelled past prompts cast on a new one by the similarity of their
 * sketches. The vote blends the labels of up to 15 similar records, weighted by cosine, with the
 * smoothed base rate p0, which counts as one more neighbour of weight 1. Without usable neighbours
 * it equals p0, and with fewer than twenty labelled, sketched records there is no result.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"
#include "BrevoraCore/Engine/Model/KNNVote.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "ModelFixtures.hpp"

using namespace brevora;
using brevora::testing::record;
using brevora::testing::sketched;
using brevora::testing::sketchText;

namespace {
using Buckets = std::vector<std::pair<int, int>>;

SparseSketch sparse(const Buckets& buckets) { return PromptSketch::fromEncoded(sketchText(buckets))->sparse(); }

// `count` labelled records on buckets of their own, far from any query below.
void addStrangers(PromptRing& ring, int count, int positives) {
    for (int i = 0; i < count; ++i) ring.append(sketched(i < positives, {{500 + i, 3}}));
}

// Its buckets lie far below the strangers' 500 and up, so strangers change the base rate but not
// the similarity.
const Buckets query{{1, 2}, {2, -1}, {3, 4}};
} // namespace

TEST(KNNVote, TermWeights) {
    const double expected[] = {1, 1.693147, 2.098612, 2.386294, 2.609438, 2.791759, 2.945910};
    for (int v = 1; v <= 7; ++v) {
        // A value v weighs 1 + ln|v| with the sign of v, and the table is shifted by 7 so that -7
        // sits at index 0.
        EXPECT_NEAR(KNNVote::tfTable()[v + 7], expected[v - 1], 1e-6);
        EXPECT_NEAR(KNNVote::tfTable()[7 - v], -expected[v - 1], 1e-6);
    }
    EXPECT_EQ(KNNVote::tfTable()[7], 0);
}

TEST(KNNVote, NeedsTwentyLabelledSketchedRecords) {
    PromptRing ring;
    addStrangers(ring, 19, 5);
    ring.append(sketched(std::nullopt, {{1, 2}}));
    auto withoutSketch = record();
    withoutSketch.setY45(true);
    ring.append(withoutSketch);
    EXPECT_FALSE(KNNVote::vote(sparse(query), ring));

    ring.append(sketched(false, {}));  // an all-zero sketch counts toward the minimum but never votes
    // The minimum counts sketched records, but p0 counts labelled ones with or without a sketch,
    // smoothed as (long + 1) / (labelled + 2).
    auto result = KNNVote::vote(sparse(query), ring);
    ASSERT_TRUE(result);
    // 21 labelled (the sketchless one too), 6 of them long.
    EXPECT_DOUBLE_EQ(result->p0, 7.0 / 23.0);
    EXPECT_DOUBLE_EQ(result->vote, result->p0);
}

TEST(KNNVote, BaseRateAloneWithoutNeighbours) {
    PromptRing ring;
    addStrangers(ring, 20, 5);
    auto none = KNNVote::vote(SparseSketch(), ring);
    ASSERT_TRUE(none);
    EXPECT_DOUBLE_EQ(none->p0, 6.0 / 22.0);
    EXPECT_EQ(none->vote, none->p0);

    // Overlap with a negative dot product, or none at all, is no neighbour.
    ring.append(sketched(true, {{1, -2}, {3, -4}}));
    auto opposite = KNNVote::vote(sparse(query), ring);
    EXPECT_EQ(opposite->vote, opposite->p0);
}

TEST(KNNVote, AnIdenticalNeighbourBlendsWithTheBaseRate) {
    for (bool y : {true, false}) {
        PromptRing ring;
        addStrangers(ring, 20, 5);
        ring.append(sketched(y, query));
        auto result = KNNVote::vote(sparse(query), ring);
        ASSERT_TRUE(result);
        double p0 = (6.0 + y) / 23.0;
        EXPECT_DOUBLE_EQ(result->p0, p0);
        // An identical sketch has cosine 1, so the vote is (1 * y + p0) / (1 + 1).
        EXPECT_NEAR(result->vote, y ? (1 + p0) / 2 : p0 / 2, 1e-12);
    }
}

TEST(KNNVote, WeakMatchesBelowTheFloorDoNotVote) {
    PromptRing ring;
    addStrangers(ring, 20, 0);
    // Shares one small bucket with a query of many strong ones: cosine well under 0.05.
    Buckets wide;
    for (int b = 0; b < 400; ++b) wide.push_back({b, 7});
    Buckets weak{{0, 1}};
    for (int b = 600; b < 1000; ++b) weak.push_back({b, 7});
    // By term weights, the shared bucket gives 2.946 and each norm is about 58.9, a cosine of
    // roughly 0.0008.
    ring.append(sketched(true, weak));
    auto result = KNNVote::vote(sparse(wide), ring);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->vote, result->p0);
}

TEST(KNNVote, EqualSimilaritiesPreferTheNewerRecord) {
    PromptRing ring;
    ring.append(sketched(true, query));  // id 0: loses the 15th place to a newer twin
    for (int i = 0; i < 15; ++i) ring.append(sketched(false, query));
    // Four strangers bring the ring to the minimum of twenty.
    addStrangers(ring, 4, 0);
    auto result = KNNVote::vote(sparse(query), ring);
    ASSERT_TRUE(result);
    double p0 = 2.0 / 22.0;
    EXPECT_DOUBLE_EQ(result->p0, p0);
    // The 15 newest twins are negative and add nothing above the line. Had the older positive one
    // taken a place, the result would be (1 + p0) / 16.
    EXPECT_NEAR(result->vote, p0 / (15 + 1), 1e-12);
}

TEST(KNNVote, ExcludingLeavesOneRecordOutOfEveryCount) {
    PromptRing ring;
    addStrangers(ring, 21, 5);
    ring.append(sketched(false, query));
    auto left = ring.append(sketched(true, {{1, 2}, {3, 4}}));

    PromptRing without;
    addStrangers(without, 21, 5);
    without.append(sketched(false, query));

    auto a = KNNVote::vote(sparse(query), ring, left);
    auto b = KNNVote::vote(sparse(query), without);
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->vote, b->vote);
    EXPECT_DOUBLE_EQ(a->p0, b->p0);
    // Without this check the test would also pass if the left-out record had no influence in the
    // first place.
    EXPECT_NE(KNNVote::vote(sparse(query), ring)->vote, a->vote);
}
