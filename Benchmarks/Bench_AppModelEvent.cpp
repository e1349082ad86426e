// One prompt through the app model: the datagram sent to the model's socket and read when its watch fires, the
// event recorded in the agent ledger and the ledger saved to its defaults file, the engine's decision. Beside
// it, in the same run, the engine's own handling of the same event on the same state, and the ratio of the two.
// Each iteration starts from the same engine state, made outside the timing; the clock moves one second between
// iterations so that every event changes the ledger and the ledger is written every time.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include <benchmark/benchmark.h>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Services/MacSignalsReader.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "Brevora/Services/SystemEvents.hpp"
#include "Brevora/Services/ClockEvents.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/Engine/SystemRandomSource.hpp"
#include "BrevoraCore/HookChannel.hpp"
#include "Tests/Doubles/ManualWriterClock.hpp"
#include "RunOnce.hpp"
#include "Tests/Doubles/ManualExerciseOverlay.hpp"
#include "Tests/Doubles/ManualSystemEvents.hpp"
#include "Tests/Doubles/ManualClockEvents.hpp"
#include "Tests/Doubles/FixedMacSignalsReader.hpp"
#include "Tests/Doubles/ManualDescriptorWatches.hpp"
#include "Tests/Doubles/QueuedMainExecutor.hpp"
#include "Tests/Doubles/RecordingAnnouncer.hpp"

namespace {

using namespace brevora;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

struct World {
    std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    Calendar calendar{"Europe/Berlin", "en_GB"};
    std::shared_ptr<FileUserDefaults> defaults =
        std::make_shared<FileUserDefaults>(folder / "config", FileUserDefaults::standardSuite);
    std::shared_ptr<QueuedMainExecutor> main = std::make_shared<QueuedMainExecutor>();
    // A working Wednesday morning.
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*calendar.date(2026, 5, 6, 10, 0, 0));
    std::shared_ptr<ManualExerciseOverlay> overlay = std::make_shared<ManualExerciseOverlay>();
    SoundPlayer sound{nullptr, folder / "done.wav"};
    ManualDescriptorWatches watches;
    std::optional<Catalogue> catalogue = AppModel::loadCatalogue();
    std::shared_ptr<AppModel> model;
    HookEvent event{Agent::claude, "bench", HookEvent::Kind::promptSubmitted,
                    PromptFeaturizer::features("Refactor the billing export so the nightly job streams its rows",
                                               std::vector<std::uint8_t>(16, 9))};

    World() {
        if (!catalogue) {
            std::fprintf(stderr, "no shipped library beside the program\n");
            std::abort();
        }
        AppEnvironment environment;
        environment.defaults = defaults;
        environment.layout = FileLayout(folder / "support");
        environment.catalogue = catalogue;
        environment.installLocation = InstallLocation::applications;
        environment.mainExecutor = main;
        environment.scheduler = scheduler;
        environment.calendar = [calendar = calendar] { return calendar; };
        environment.overlay = overlay;
        environment.systemEvents = std::make_shared<ManualSystemEvents>(*main);
        environment.clockEvents = std::make_shared<ManualClockEvents>();
        environment.desk = std::make_shared<FixedMacSignalsReader>();
        environment.announcer = std::make_shared<RecordingAnnouncer>();
        environment.soundPlayer = &sound;
        environment.home = folder / "home";
        environment.socket = folder / "support/hook.sock";
        environment.watchDescriptor = watches.watcher();
        // The engine's own files are not part of one event's road.
        environment.writerClock = std::make_shared<ManualWriterClock>();
        model = AppModel::make(std::move(environment));
        model->updateSettings([](UserSettings& settings) {
            settings.schedule.workDays = {Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                                          Weekday::friday};
            settings.schedule.from = 9 * 60;
            settings.schedule.until = 18 * 60;
            settings.onboarding = OnboardingStep::finished;
        });
        model->start();
        main->runPending();
    }

    ~World() {
        model.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The state every iteration starts from.
    void reset(const EngineState& state, const PromptRing& ring) {
        overlay->lift(Outcome::released);
        overlay->finishClosing();
        model->makeDriver(*catalogue, state, ring);
        scheduler->advance(1);
    }
};

void ModelEvent(benchmark::State& state) {
    World world;
    const auto startState = world.model->driver()->engine().state;
    const auto startRing = world.model->driver()->engine().ring;
    const auto socket = world.folder / "support/hook.sock";
    double modelTotal = 0;
    double engineTotal = 0;
    const bool untilOnDisk = state.range(0) == 1;
    for (auto _ : state) {
        world.reset(startState, startRing);
        // The engine alone, on a copy of the same state at the same moment.
        Engine engine(*world.catalogue, startState, startRing, std::make_shared<SystemRandomSource>());
        const auto settings = world.model->engineSettings();
        const auto engineStart = Clock::now();
        auto effects = engine.handle(world.event, MacSignals::atTheDesk, settings, world.scheduler->now());
        engineTotal += seconds(Clock::now() - engineStart);
        benchmark::DoNotOptimize(effects);

        const auto heardBefore = world.model->agents().ledger().heardAt;
        const auto start = Clock::now();
        if (!HookChannel::send(world.event, socket)) std::abort();
        world.watches.fire();
        if (untilOnDisk && !world.defaults->flush()) std::abort();
        const double elapsed = seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        modelTotal += elapsed;
        if (world.model->agents().ledger().heardAt == heardBefore) std::abort();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineTotal / iterations * 1e6;
    state.counters["ratio"] = modelTotal / engineTotal;
    state.SetLabel(untilOnDisk ? "until the ledger is on disk" : "on the main thread");
}

} // namespace

// 0: the main thread's part, with the ledger handed to its store, whose own thread writes the file; 1: until the
// file is written, which an atomic write synced to the disk dominates.
BENCHMARK(ModelEvent)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(brevora::bench::minTime(2));

BENCHMARK_MAIN();
