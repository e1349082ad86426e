/*
 * Times a full PromptRing on its way to JSON text and back. Save covers the conversion to a JSON
 * value and the dump, Load covers the parse and the conversion to a ring, and each prepares its
 * input before the loop. ReferenceDumpParse does a dump and a parse in one iteration, so it
 * compares with Save and Load added together.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"

// Saving and loading a full ring (records to JSON text and back, sketches rebuilt), beside writing and parsing
// the same JSON text without the records' typed form.

namespace {

using namespace brevora;

PromptRing fullRing() {
    const std::vector<std::uint8_t> salt(16, 5);
    PromptRing ring;
    for (std::uint32_t i = 0; i < PromptRing::capacity; ++i) {
        auto features = PromptFeaturizer::features("prompt number " + std::to_string(i) + " asks to fix the build", salt);
        PromptRecord r(0, Date{1000.0 + i}, Agent::codex, true, i % 7 == 0, 42.5, 12.25, features, std::nullopt, 0.4,
                       0.3, 0.55, ModelHead::full45, DecisionReason::Case::present);
        // The label alternates, true for even i, and the setters below fill further fields, so
        // that the saved records carry values there.
        r.setY45(i % 2 == 0);
        r.setY120(false);
        r.setDur(50);
        r.setTrained(i);
        ring.append(r);
    }
    return ring;
}

void Save(benchmark::State& state) {
    auto ring = fullRing();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json(ring).dump());
}

void Load(benchmark::State& state) {
    auto text = nlohmann::json(fullRing()).dump();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text).get<PromptRing>());
}

void ReferenceDumpParse(benchmark::State& state) {
    // The conversion from typed records happens here, once, which keeps it out of the reference's
    // time.
    auto json = nlohmann::json(fullRing());
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(json.dump()));
}

} // namespace

BENCHMARK(Save)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceDumpParse)->Unit(benchmark::kMillisecond);
