/*
 * Times KNNVote::vote for one query against a ring filled to its capacity, and a sum over the
 * sketch values of an identically built ring as the yardstick. Each benchmark builds its ring
 * before the timed loop, so featurizing and appending stay out of the figures. The records and the
 * query go through the same featurizer with the same salt, which keeps their sketches comparable.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/Engine/Model/KNNVote.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "PromptBenchText.hpp"

// The neighbour vote over a full ring of sketched, labelled records, beside one plain pass that touches
// every stored non-zero bucket once.

namespace {

using namespace brevora;

const std::vector<std::uint8_t> salt(16, 3);

std::string prompt(std::uint32_t seed) { return bench::promptText(seed, 12); }

PromptRing fullRing() {
    PromptRing ring;
    for (std::uint32_t i = 0; i < PromptRing::capacity; ++i) {
        PromptRecord r(0, Date{double(i)}, Agent::claude, true, false, 30.0, 60.0,
                       PromptFeaturizer::features(prompt(i), salt), std::nullopt, std::nullopt, std::nullopt, 0.5,
                       ModelHead::full45, DecisionReason::Case::bar);
        // Records 0, 3, 6 and so on get true, the others false, so the vote meets both labels.
        r.setY45(i % 3 == 0);
        ring.append(r);
    }
    return ring;
}

void Vote(benchmark::State& state) {
    auto ring = fullRing();
    // The query is decoded and made sparse once, ahead of the loop, which leaves only the vote in
    // the timing.
    auto query = PromptSketch::fromEncoded(PromptFeaturizer::features(prompt(99999), salt).v)->sparse();
    for (auto _ : state) benchmark::DoNotOptimize(KNNVote::vote(query, ring));
}

void ReferenceBucketPass(benchmark::State& state) {
    auto ring = fullRing();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& r : ring.records())
            for (auto v : r.sketch()->values) sum += v;
        // Handing the sum to the benchmark library keeps the compiler from dropping the loops.
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(Vote)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceBucketPass)->Unit(benchmark::kMicrosecond);
