#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "PickerBenchData.hpp"
#include "PromptBenchText.hpp"

// One logged prompt through the whole engine with every store it reads at full size: a ring of 800 sketched
// prompts, about half of them labelled, a switched model, a daily target, 14 agent days and 60 days of exercise
// history (about 2,000 records). Each iteration handles the prompt on a fresh copy of the engine, made outside
// the timing: once for a prompt the bar turns away and once for one that leads to a pick. The featurizer on the
// same prompt text is measured in the same run, and the ratio of the two printed beside the figure. Both are
// timed in the thread's CPU time.

namespace {

using namespace brevora;
using Case = DecisionReason::Case;

// The thread's CPU time, so that other work on a busy machine does not count.
double cpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr int historyRecords = 2000;
constexpr int historyRecordsPerDay = 33;
constexpr int agentDays = 14;
const std::vector<std::uint8_t> salt(16, 9);

struct EngineBenchData {
    bench::PickerBenchData base{20260506, historyRecords, historyRecordsPerDay};
    Date now = base.now;
    EngineSettings settings = workingSettings();
    Engine engine = makeEngine();
    // Found once by running candidate prompts: one the bar turns away, one that is picked for.
    std::string barPrompt = promptDeciding(Case::bar);
    std::string pickPrompt = promptDeciding(Case::present);

    EngineSettings workingSettings() const {
        auto user = bench::benchSettings(base.calendar, now).user;
        user.schedule.workDays = {Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                                  Weekday::friday};
        user.schedule.from = 9 * 60;
        user.schedule.until = 18 * 60;
        user.pace = Pace(Pace::Count::fixed(3), 20);
        return EngineSettings(std::move(user), base.calendar);
    }

    // A busy working day: twenty prompts in every half hour from 09:00 until the bin.
    DayRecord workDay(LogicalDay day, int untilBin) const {
        DayRecord record(day, true, 3);
        record.pace = Pace::Kind::fixed;
        for (int bin = 10; bin < untilBin; ++bin) {
            record.bins[static_cast<std::size_t>(bin)] = 20;
            record.inHoursPrompts += 20;
        }
        record.prompts = record.inHoursPrompts + 6;
        record.firstInHours = 300;
        record.lastInHours = untilBin * DayRecord::binMinutes - 2;
        return record;
    }

    Engine makeEngine() const {
        EngineState state;
        std::vector<DayRecord> days;
        const LogicalDay today = base.today;
        for (int back = 1; static_cast<int>(days.size()) < agentDays; ++back) {
            const auto day = today.adding(-back);
            if (settings.user.schedule.isWorkDay(day)) days.insert(days.begin(), workDay(day, 28));
        }
        days.push_back(workDay(today, 21));
        state.history = History(base.history.exercises, std::move(days));
        state.picker = base.state;
        state.today.day = today;

        PromptRing ring;
        bench::Dice dice(4500);
        for (std::uint32_t i = 0; i < PromptRing::capacity; ++i) {
            const Date t = now - 120.0 * (PromptRing::capacity - i);
            PromptRecord r(0, t, Agent::claude, true, i % 40 == 0, 90.0, 120.0,
                           PromptFeaturizer::features(bench::promptText(i, 3 + dice.below(30)), salt), std::nullopt,
                           std::nullopt, std::nullopt, 0.5, ModelHead::full45, Case::bar);
            if (dice.oneIn(2)) r.setY45(dice.below(3) != 0);
            ring.append(r);
        }
        state.model.switched = true;

        Engine made(std::move(state), std::move(ring), std::make_shared<ExercisePicker>(base.picker.catalogue()),
                    std::nullopt, 1, std::make_shared<SeededRandomSource>(11));
        // The heads learn from the labelled prompts, as they would have while the ring filled.
        made.replay();
        return made;
    }

    static HookEvent event(const std::string& text) {
        return HookEvent(Agent::claude, "bench", HookEvent::Kind::promptSubmitted, PromptFeaturizer::features(text, salt));
    }

    std::string promptDeciding(Case wanted) const {
        for (std::uint32_t seed = 1; seed < 2000; ++seed) {
            const auto text = bench::promptText(seed * 7919, 8 + static_cast<int>(seed % 24));
            auto copy = engine;
            copy.handle(event(text), MacSignals{}, settings, now);
            if (copy.ring.records().back().reason() == wanted) return text;
        }
        std::fprintf(stderr, "no prompt decides %s\n", std::string(DecisionReason(wanted).name()).c_str());
        std::abort();
    }
};

const EngineBenchData& data() {
    static const EngineBenchData d = [] {
        EngineBenchData made;
        // Behind, the bar test would skip the quantile this benchmark means to include.
        if (made.engine.barFraction(made.settings, made.now)->behind) {
            std::fprintf(stderr, "the bench day is behind\n");
            std::abort();
        }
        return made;
    }();
    return d;
}

// The featurizer's time for one call on the text, by the same clock.
double featurizeSeconds(const std::string& text) {
    constexpr int calls = 2000;
    const double start = cpuSeconds();
    for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(PromptFeaturizer::features(text, salt));
    return (cpuSeconds() - start) / calls;
}

void Handle(benchmark::State& state) {
    const auto& d = data();
    const bool picks = state.range(0) == 1;
    const auto& text = picks ? d.pickPrompt : d.barPrompt;
    const auto event = EngineBenchData::event(text);
    const Case expected = picks ? Case::present : Case::bar;
    double total = 0;
    int unexpected = 0;
    for (auto _ : state) {
        auto engine = d.engine;
        const double start = cpuSeconds();
        auto effects = engine.handle(event, MacSignals{}, d.settings, d.now);
        const double seconds = cpuSeconds() - start;
        benchmark::DoNotOptimize(effects);
        state.SetIterationTime(seconds);
        total += seconds;
        unexpected += engine.ring.records().back().reason() != expected;
    }
    const double featurize = featurizeSeconds(text);
    const double perHandle = total / static_cast<double>(state.iterations());
    state.SetLabel(picks ? "picks" : "ends at the bar");
    state.counters["featurize_us"] = featurize * 1e6;
    state.counters["ratio"] = perHandle / featurize;
    state.counters["other_reason"] = unexpected;
}

// The featurizer alone on each of the two prompts.
void ReferenceFeaturize(benchmark::State& state) {
    const auto& d = data();
    const auto& text = state.range(0) == 1 ? d.pickPrompt : d.barPrompt;
    for (auto _ : state) benchmark::DoNotOptimize(PromptFeaturizer::features(text, salt));
}

} // namespace

BENCHMARK(Handle)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceFeaturize)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
