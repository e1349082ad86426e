#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "BrevoraCore/Picker/AcknowledgementMemory.hpp"
#include "PromptBenchText.hpp"

// Asking whether a short prompt is an acknowledgement, over a full ring of sketched, labelled records of which a
// fifth are short, beside one plain pass that touches every stored non-zero bucket once.

namespace {

using namespace brevora;

const std::vector<std::uint8_t> salt(16, 7);
const char* shortTurns[] = {"thanks go ahead", "yes please", "looks good thanks", "ok do it", "go ahead",
                            "sounds good", "yes continue", "great thanks"};

std::string task(std::uint32_t seed) { return bench::promptText(seed, 14); }

PromptRing fullRing() {
    PromptRing ring;
    for (std::uint32_t i = 0; i < PromptRing::capacity; ++i) {
        const bool isShort = i % 5 == 0;
        const auto text = isShort ? std::string(shortTurns[(i / 5) % 8]) : task(i);
        PromptRecord r(0, Date{60.0 * i}, Agent::claude, true, false, 30.0, 60.0,
                       PromptFeaturizer::features(text, salt), std::nullopt, std::nullopt, std::nullopt, 0.5,
                       ModelHead::full45, DecisionReason::Case::bar);
        // Short turns are mostly followed by short agent turns; one in four is not, so both sides vote.
        r.setY45(isShort ? (i / 5) % 4 == 3 : i % 3 == 0);
        ring.append(r);
    }
    return ring;
}

SparseSketch sketch(const std::string& text) {
    return PromptSketch::fromEncoded(PromptFeaturizer::features(text, salt).v)->sparse();
}

void Acknowledgement(benchmark::State& state) {
    const auto ring = fullRing();
    const auto query = sketch("thanks, go ahead");
    bool answer = false;
    for (auto _ : state) benchmark::DoNotOptimize(answer = AcknowledgementMemory::isAcknowledgement(query, 3, ring));
    state.SetLabel(answer ? "recognised" : "not recognised");
}

void ReferenceBucketPass(benchmark::State& state) {
    const auto ring = fullRing();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& r : ring.records())
            if (r.sketch())
                for (auto v : r.sketch()->values) sum += v;
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(Acknowledgement)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceBucketPass)->Unit(benchmark::kMicrosecond);
