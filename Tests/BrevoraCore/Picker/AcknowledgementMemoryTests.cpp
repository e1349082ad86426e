/*
 * Checks when a short prompt counts as an acknowledgement, judged by how earlier prompts in a
 * PromptRing were labelled. Both sides start as bucket lists: a query is encoded, decoded and made
 * sparse, while an earlier prompt is encoded into the features of a record that is labelled and
 * appended to a ring. One test varies word counts, labels and overlap around the limits; the other
 * leaves a record out by its id.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "BrevoraCore/Picker/AcknowledgementMemory.hpp"

using namespace brevora;

namespace {
using Buckets = std::vector<std::pair<int, int>>;

// Buckets that are not listed stay 0, and a bucket listed twice keeps its last value. The index is
// not checked, so it must be at least 0 and below PromptSketch::bucketCount.
std::string sketchText(const Buckets& buckets) {
    std::vector<std::int64_t> counts(PromptSketch::bucketCount, 0);
    for (auto [b, v] : buckets) counts[static_cast<std::size_t>(b)] = v;
    return PromptSketch(counts).encoded();
}

// Goes through the encoded text as the ring's records do, so equal bucket lists give query and
// record the same sketch. The decoded result is dereferenced unchecked, so the text has to decode.
SparseSketch sparse(const Buckets& buckets) { return PromptSketch::fromEncoded(sketchText(buckets))->sparse(); }

// An earlier prompt: its word count, its label and its sketch.
struct Earlier {
    std::int64_t w;
    // In the cases below false speaks for an acknowledgement, true speaks against it, and no value
    // casts no vote.
    std::optional<bool> y45;
    Buckets buckets;
    bool sketched = true;
};

PromptRing ringOf(const std::vector<Earlier>& earlier) {
    PromptRing ring;
    for (const auto& e : earlier) {
        PromptFeatures features{e.w, 1, false, false, e.sketched ? sketchText(e.buckets) : std::string()};
        // The time, agent and decision are the same for every record, so cases differ only in word
        // count, label and sketch.
        PromptRecord r(0, Date{1000}, Agent::claude, false, false, std::nullopt, std::nullopt, features,
                       std::nullopt, std::nullopt, std::nullopt, 0, ModelHead::timing45, DecisionReason::Case::bar);
        r.setY45(e.y45);
        ring.append(r);
    }
    return ring;
}

// Shares no bucket with stranger, so the cosine between the two is 0.
const Buckets thanks{{10, 1}, {20, 2}};
const Buckets stranger{{700, 3}};
// Against a query on bucket 1 alone, with every bucket equally rare, a record on {1: 1} and these extras has
// cosine 1 / sqrt(1 + Σ tf²): 0.4129 and 0.3953, either side of the bar.
const Buckets justAbove{{1, 1}, {2, 2}, {3, 1}, {4, 1}};
// The tf in these figures is not the raw count: raw counts of 2, 1 and 1 in justAbove would give 1
// / sqrt(7), about 0.378.
const Buckets justBelow{{1, 1}, {2, 3}, {3, 1}};
const Buckets single{{1, 1}};
} // namespace

TEST(AcknowledgementMemory, Cases) {
    struct Case {
        const char* name;
        std::vector<Earlier> ring;
        Buckets query;
        std::int64_t words;
        bool expected;
    };
    // Three cosines of 0.4129 add up to about 1.24 and pass; two add up to about 0.83 and do not,
    // although one identical record with cosine 1 is enough. A tie with the contrary gives false,
    // so evidence has to be strictly greater.
    const std::vector<Case> cases{
        {"one identical short prompt with a short turn", {{3, false, thanks}}, thanks, 3, true},
        {"two words are enough", {{3, false, thanks}}, thanks, 2, true},
        {"one word is too short", {{3, false, thanks}}, thanks, 1, false},
        {"five words are not short", {{3, false, thanks}}, thanks, 5, false},
        {"an empty sketch", {{3, false, thanks}}, {}, 3, false},
        {"only unlabelled records", {{3, std::nullopt, thanks}}, thanks, 3, false},
        {"only long prompts labelled", {{5, false, thanks}, {9, false, thanks}}, thanks, 3, false},
        {"a labelled short prompt without a sketch", {{3, false, thanks, false}}, thanks, 3, false},
        {"an undecided twin is no vote", {{3, std::nullopt, thanks}, {3, false, stranger}}, thanks, 3, false},
        {"a five-word twin is no vote", {{5, false, thanks}, {3, false, stranger}}, thanks, 3, false},
        {"a four-word twin votes", {{4, false, thanks}, {3, false, stranger}}, thanks, 3, true},
        {"no overlap", {{3, false, stranger}}, thanks, 3, false},
        {"opposite signs", {{3, false, {{10, -1}, {20, -2}}}}, thanks, 3, false},
        {"three just above the bar", {{3, false, justAbove}, {3, false, justAbove}, {3, false, justAbove}},
         single, 3, true},
        {"two just above the bar fall short of the evidence",
         {{3, false, justAbove}, {3, false, justAbove}}, single, 3, false},
        {"three just below the bar", {{3, false, justBelow}, {3, false, justBelow}, {3, false, justBelow}},
         single, 3, false},
        {"evidence equal to the contrary", {{3, false, thanks}, {3, true, thanks}}, thanks, 3, false},
        {"evidence above the contrary", {{3, false, thanks}, {3, true, thanks}, {2, false, thanks}}, thanks, 3,
         true},
        {"long turns outweigh", {{3, false, thanks}, {3, true, thanks}, {4, true, thanks}}, thanks, 3, false},
    };
    for (const auto& c : cases) {
        auto ring = ringOf(c.ring);
        EXPECT_EQ(AcknowledgementMemory::isAcknowledgement(sparse(c.query), c.words, ring), c.expected) << c.name;
    }
}

TEST(AcknowledgementMemory, TheExcludedRecordNeitherVotesNorCounts) {
    auto ring = ringOf({{3, false, thanks}});
    auto id = ring.records().front().id();
    EXPECT_TRUE(AcknowledgementMemory::isAcknowledgement(sparse(thanks), 3, ring));
    // The ring's only voter is left out, so nothing supports the same query any more.
    EXPECT_FALSE(AcknowledgementMemory::isAcknowledgement(sparse(thanks), 3, ring, id));

    // An unlabelled record on bucket 5 makes that bucket commoner than bucket 1, so the voter's extra bucket
    // weighs less and its cosine to a query on bucket 1 reaches about 0.97; left out, both buckets are equally
    // rare and the cosine drops to about 0.95 - 0.003.
    auto weighted = ringOf({{3, false, {{1, 7}, {5, 1}}}, {9, std::nullopt, {{5, 1}}}});
    // With nine words and no label this record cannot vote, so leaving it out changes nothing but
    // the bucket weights.
    auto other = weighted.records().back().id();
    EXPECT_TRUE(AcknowledgementMemory::isAcknowledgement(sparse({{1, 7}}), 3, weighted));
    EXPECT_FALSE(AcknowledgementMemory::isAcknowledgement(sparse({{1, 7}}), 3, weighted, other));
}
