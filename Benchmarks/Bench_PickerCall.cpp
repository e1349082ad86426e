#include <optional>

#include <benchmark/benchmark.h>

#include "BrevoraCore/Picker/PickerCall.hpp"
#include "PickerBenchData.hpp"

// One picker call over a library of 400 versions and a history of 20,000 records: setting it up (today's and
// the standing rule sets), then choosing the rung of every move and rendering it. Beside them, a plain scan of
// the same history and a copy of it, which the call used to take.

namespace {

using namespace brevora;
using brevora::bench::PickerBenchData;

const PickerBenchData& data() {
    static const PickerBenchData d;
    return d;
}

PickerCall makeCall() {
    const auto& d = data();
    return PickerCall(d.picker, d.now, d.settings, std::nullopt, d.history, d.state, {});
}

void CallSetUp(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(makeCall());
}

void RungAndRenderEveryMove(benchmark::State& state) {
    const auto call = makeCall();
    const auto& d = data();
    SeededRandomSource random(11);
    int rendered = 0;
    for (auto _ : state) {
        for (const auto& move : d.picker.catalogue().moves()) {
            const auto family = d.picker.family(move, d.settings.user.fitness, call.state);
            if (const auto rung = call.rung(move.id, family, call.rules, true)) {
                auto r = call.render(move, family, *rung, call.rules, std::nullopt, random);
                rendered += r.has_value();
                benchmark::DoNotOptimize(r);
            }
        }
    }
    state.counters["rendered per pass"] =
        benchmark::Counter(static_cast<double>(rendered) / static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(CallSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(RungAndRenderEveryMove)->Unit(benchmark::kMillisecond);
BENCHMARK(brevora::bench::ReferencePlainScan<data>)->Name("ReferencePlainScan")->Unit(benchmark::kMillisecond);
BENCHMARK(brevora::bench::ReferenceHistoryCopy<data>)->Name("ReferenceHistoryCopy")->Unit(benchmark::kMillisecond);
