// Installing a 50 MB tree (the staging copy and the one-step move into place), beside `cp -r` of the same tree
// measured in the same run. The install should take at most 1.5 times as long as the plain copy.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "Brevora/Install/AppMover.hpp"
#include "RunOnce.hpp"

namespace fs = std::filesystem;

namespace {

// 40 files of 1 MB and 2,000 small ones in nested folders, as a tree's libraries and resources lie.
struct Fixture {
    fs::path root;
    fs::path tree;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "brevora-install-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        tree = root / "media/Brevora";
        const std::string large(1 << 20, 'x');
        const std::string small(5000, 'y');
        for (int folder = 0; folder < 20; ++folder) {
            const auto dir = tree / "share/brevora" / ("folder" + std::to_string(folder));
            fs::create_directories(dir);
            for (int file = 0; file < 100; ++file) std::ofstream(dir / ("small" + std::to_string(file))) << small;
            for (int file = 0; file < 2; ++file) std::ofstream(dir / ("large" + std::to_string(file))) << large;
        }
        fs::create_directories(tree / "bin");
        std::ofstream(tree / "bin/brevora") << large;
    }
    ~Fixture() { fs::remove_all(root); }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void CopyWithCp(benchmark::State& state) {
    const auto& f = fixture();
    const auto target = f.root / "cp/Brevora";
    fs::create_directories(target.parent_path());
    const std::string command = "cp -r '" + f.tree.string() + "' '" + target.string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 50 * (1 << 20));
}

void InstallTree(benchmark::State& state) {
    const auto& f = fixture();
    const auto folder = f.root / "home/.local/opt";
    for (auto _ : state) {
        const auto staging = brevora::AppMover::stagingFolder(folder);
        benchmark::DoNotOptimize(brevora::AppMover::stage(f.tree, staging, folder));
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 50 * (1 << 20));
}

// Over a tree already there: the exchange, then the old tree removed with the staging folder.
void ReplaceTree(benchmark::State& state) {
    const auto& f = fixture();
    const auto folder = f.root / "home/.local/opt";
    brevora::AppMover::stage(f.tree, brevora::AppMover::stagingFolder(folder), folder);
    for (auto _ : state) {
        const auto staging = brevora::AppMover::stagingFolder(folder);
        benchmark::DoNotOptimize(brevora::AppMover::stage(f.tree, staging, folder));
    }
    fs::remove_all(folder);
    state.SetBytesProcessed(state.iterations() * 50 * (1 << 20));
}

} // namespace

BENCHMARK(CopyWithCp)->Unit(benchmark::kMillisecond)->MinTime(brevora::bench::minTime(2));
BENCHMARK(InstallTree)->Unit(benchmark::kMillisecond)->MinTime(brevora::bench::minTime(2));
BENCHMARK(ReplaceTree)->Unit(benchmark::kMillisecond)->MinTime(brevora::bench::minTime(2));
