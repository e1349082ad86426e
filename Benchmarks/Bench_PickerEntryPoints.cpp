#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "PickerBenchData.hpp"

// The engine's calls into the picker over a library of 400 versions and a history of 20,000 records: a fresh
// pick, a swap for each reason and the end of a showing, each from the same memory, beside a plain scan of the
// same history and a copy of it.

namespace {

using namespace brevora;
using brevora::bench::PickerBenchData;

const PickerBenchData& data() {
    static const PickerBenchData d;
    return d;
}

// The card on screen: what the picker picks, or a card of the first eligible-looking version when it picks nothing.
const ExerciseCard& showing() {
    static const ExerciseCard card = [] {
        const auto& d = data();
        auto state = d.state;
        SeededRandomSource random(5);
        if (auto picked = d.picker.pick(d.now, d.settings, d.history, state, random)) return *picked;
        const auto& catalogue = d.picker.catalogue();
        const Version& version = catalogue.versions().front();
        return ExerciseCard(version, *catalogue.move(version), DoseTarget{}, CueContext{}, catalogue.rules(),
                            catalogue.language());
    }();
    return card;
}

void Pick(benchmark::State& state) {
    const auto& d = data();
    SeededRandomSource random(1);
    int picked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto memory = d.state;
        state.ResumeTiming();
        auto card = d.picker.pick(d.now, d.settings, d.history, memory, random);
        picked += card.has_value();
        benchmark::DoNotOptimize(card);
    }
    state.counters["picked"] = benchmark::Counter(static_cast<double>(picked) / static_cast<double>(state.iterations()));
}

void Swap(benchmark::State& state) {
    const auto& d = data();
    const auto reason = static_cast<SwapReason>(state.range(0));
    const auto& card = showing();
    SeededRandomSource random(2);
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto memory = d.state;
        state.ResumeTiming();
        auto result = d.picker.swap(card, reason, {}, d.now + 60.0, d.settings, d.history, memory, random);
        found += result.card.has_value();
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(std::string(rawValue(reason)));
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}

void Ended(benchmark::State& state) {
    const auto& d = data();
    const auto& card = showing();
    const auto row = state.range(0) == 0 ? RowResult::answered(Rating::tooEasy) : RowResult::noAnswer();
    for (auto _ : state) {
        state.PauseTiming();
        auto memory = d.state;
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            d.picker.ended(card, Outcome::completed, row, d.now + 120.0, d.settings, d.history, memory));
    }
    state.SetLabel(state.range(0) == 0 ? "answered" : "unanswered");
}

} // namespace

BENCHMARK(Pick)->Unit(benchmark::kMillisecond);
BENCHMARK(Swap)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(Ended)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(brevora::bench::ReferencePlainScan<data>)->Name("ReferencePlainScan")->Unit(benchmark::kMillisecond);
BENCHMARK(brevora::bench::ReferenceHistoryCopy<data>)->Name("ReferenceHistoryCopy")->Unit(benchmark::kMillisecond);
