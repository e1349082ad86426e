// The balanced lines of a 100-character lede as every redraw of a page asks for them: a cache hit beside a miss
// that measures the text in the lede's font. A hit should cost under 5 % of a miss.
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "Brevora/Onboarding/Controls/OnboardingLines.hpp"

namespace {

using namespace brevora;

const std::string lede =
    "Brevora waits for a prompt to your agent, then shows one short exercise while the answer is written.";

void hit(benchmark::State& state) {
    BalancedLineCache cache(OnboardingLines::fontMeasure());
    cache.balanced(lede, 15.5, 480);
    for (auto _ : state) benchmark::DoNotOptimize(cache.balanced(lede, 15.5, 480));
}
BENCHMARK(hit);

// The reference: an empty cache each time, so that the whole text is measured.
void miss(benchmark::State& state) {
    for (auto _ : state) {
        BalancedLineCache cache(OnboardingLines::fontMeasure());
        benchmark::DoNotOptimize(cache.balanced(lede, 15.5, 480));
    }
}
BENCHMARK(miss);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
