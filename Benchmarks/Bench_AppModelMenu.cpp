// What happens before the status menu opens: the model looks at every agent's hook file again and builds the
// menu of the moment. Beside it, in the same run, a plain read of the same six files (the five agents' files and
// Claude Code's managed settings), and the ratio of the two.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include <benchmark/benchmark.h>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "Brevora/Services/SystemEvents.hpp"
#include "Brevora/Services/MacSignalsReader.hpp"
#include "Brevora/Services/ClockEvents.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "Tests/Doubles/ManualWriterClock.hpp"
#include "RunOnce.hpp"
#include "Tests/Doubles/ManualExerciseOverlay.hpp"
#include "Tests/Doubles/ManualSystemEvents.hpp"
#include "Tests/Doubles/ManualClockEvents.hpp"
#include "Tests/Doubles/FixedMacSignalsReader.hpp"
#include "Tests/Doubles/ManualDescriptorWatches.hpp"
#include "Tests/Doubles/QueuedMainExecutor.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"
#include "Tests/Doubles/RecordingAnnouncer.hpp"

namespace {

using namespace brevora;
using Clock = std::chrono::steady_clock;

// The double-based duration keeps the fraction of a second, which the counters below scale by 1e6
// to get microseconds.
double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A home where every agent is installed, two of them connected and the others holding the user's own hooks.
struct World {
    // Declared first because members are initialised in declaration order and the sound's path is
    // built from it. mkdtemp replaces the six X characters in place, hence the writable string,
    // and a failure ends the program.
    std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    Calendar calendar{"Europe/Berlin", "en_GB"};
    std::shared_ptr<QueuedMainExecutor> main = std::make_shared<QueuedMainExecutor>();
    // Reads the calendar declared above, so the order of the two matters. The starting moment is
    // fixed, which gives every run the same time of day for its menu.
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*calendar.date(2026, 5, 6, 10, 0, 0));
    SoundPlayer sound{nullptr, folder / "done.wav"};
    ManualDescriptorWatches watches;
    std::optional<Catalogue> catalogue = AppModel::loadCatalogue();
    std::shared_ptr<AppModel> model;
    std::vector<std::filesystem::path> files;

    // The order here matters: the model is made first because its installer names the hook files,
    // the files are written next, and only then is the model started and two agents connected.
    World() {
        if (!catalogue) {
            std::fprintf(stderr, "no shipped library beside the program\n");
            std::abort();
        }
        AppEnvironment environment;
        environment.defaults = std::make_shared<InMemoryUserDefaults>();
        environment.layout = FileLayout(folder / "support");
        environment.catalogue = catalogue;
        environment.installLocation = InstallLocation::applications;
        environment.mainExecutor = main;
        environment.scheduler = scheduler;
        // The closure holds its own copy of the calendar, so it does not refer back to this
        // object.
        environment.calendar = [calendar = calendar] { return calendar; };
        environment.overlay = std::make_shared<ManualExerciseOverlay>();
        environment.systemEvents = std::make_shared<ManualSystemEvents>(*main);
        environment.clockEvents = std::make_shared<ManualClockEvents>();
        environment.desk = std::make_shared<FixedMacSignalsReader>();
        environment.announcer = std::make_shared<RecordingAnnouncer>();
        // The model gets a plain pointer to this member, so the sound must outlive it.
        environment.soundPlayer = &sound;
        environment.home = folder / "home";
        environment.socket = folder / "support/hook.sock";
        environment.watchDescriptor = watches.watcher();
        environment.writerClock = std::make_shared<ManualWriterClock>();
        model = AppModel::make(std::move(environment));
        for (const Agent agent : allCases<Agent>()) {
            const auto file = model->installer().configURL(agent);
            std::filesystem::create_directories(file.parent_path());
            // The temporary stream closes at the end of the statement, so the text has been handed
            // to the file before the model looks at it. Each file starts with a hook of the user's
            // own, which means that connecting an agent meets existing content and not an empty
            // file.
            std::ofstream(file) << R"({"model":"default","hooks":{"Stop":[{"hooks":[{"type":"command","command":"say done"}]}]}})";
            files.push_back(file);
        }
        // This path is not under the temporary folder and nothing here creates it. If no such file
        // exists, the plain read gets an empty string and adds zero bytes.
        files.push_back(claudeManagedDirectory / "managed-settings.json");
        model->updateSettings([](UserSettings& settings) { settings.onboarding = OnboardingStep::finished; });
        model->start();
        model->agents().connect(Agent::claude, false, std::nullopt);
        model->agents().connect(Agent::codex, false, std::nullopt);
        // Runs what the start and the two connections left on the main queue, before any timing
        // begins.
        main->runPending();
    }

    ~World() {
        // The model goes before the folder does, so that it is not left alive over deleted files.
        // Removal errors are swallowed through the error code, since a destructor should not
        // throw.
        model.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Each iteration times the plain read first and the model's work second, with separate clocks. The
// world is built once per call of this function, outside both timings.
void MenuOpening(benchmark::State& state) {
    World world;
    double modelTotal = 0;
    double readTotal = 0;
    double refreshTotal = 0;
    for (auto _ : state) {
        const auto readStart = Clock::now();
        std::size_t bytes = 0;
        for (const auto& file : world.files) {
            std::ifstream stream(file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
            bytes += text.size();
        }
        // Using the byte total keeps the compiler from dropping the reads as dead work.
        benchmark::DoNotOptimize(bytes);
        readTotal += seconds(Clock::now() - readStart);

        const auto start = Clock::now();
        world.model->agents().refresh();
        // Taken from the same start as the whole, so the refresh is a part of the model's time and
        // not an addition to it: a refresh of 80 µs and a menu of 20 µs give 80 here and 100
        // below.
        refreshTotal += seconds(Clock::now() - start);
        auto menu = world.model->menuModel(world.scheduler->now());
        benchmark::DoNotOptimize(menu);
        const double elapsed = seconds(Clock::now() - start);
        // Only the model's share is reported as the iteration's time; the plain read shows up in
        // the counters alone. This relies on UseManualTime in the registration.
        state.SetIterationTime(elapsed);
        modelTotal += elapsed;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["plain_read_us"] = readTotal / iterations * 1e6;
    state.counters["refresh_us"] = refreshTotal / iterations * 1e6;
    // A quotient of totals, not a mean of per-iteration ratios, so one odd iteration weighs only
    // by its length.
    state.counters["ratio"] = modelTotal / readTotal;
}

} // namespace

BENCHMARK(MenuOpening)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(brevora::bench::minTime(2));

BENCHMARK_MAIN();
