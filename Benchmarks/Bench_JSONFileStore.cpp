// Saving and loading a 1 MB value (the size of a full prompt log) through the JSON file store, beside a
// plain write and rename of the same bytes, with and without syncing them to disk.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "BrevoraCore/Store/JSONFileStore.hpp"
#include "BrevoraCore/Store/StoredJSONFile.hpp"

using namespace brevora;

namespace {

// The defaulted equality compares the fields in turn, so two records are equal only when text,
// count, vote and date all match exactly.
struct LoggedPrompt {
    std::string sketch;
    int words = 0;
    double vote = 0;
    Date when;
    bool operator==(const LoggedPrompt&) const = default;
};

void to_json(nlohmann::json& json, const LoggedPrompt& prompt) {
    json = {{"v", prompt.sketch}, {"w", prompt.words}, {"vote", prompt.vote}, {"when", prompt.when}};
}

// Reads back the four keys that to_json writes. at() throws on a missing key, so a key renamed in
// one of the two functions has to be renamed in the other.
void from_json(const nlohmann::json& json, LoggedPrompt& prompt) {
    json.at("v").get_to(prompt.sketch);
    json.at("w").get_to(prompt.words);
    json.at("vote").get_to(prompt.vote);
    json.at("when").get_to(prompt.when);
}

// Builds 1,400 records of 683 characters each, 956,200 characters of sketch text; the keys,
// numbers and dates around them bring the file to about 1 MB.
std::vector<LoggedPrompt> megabyteValue() {
    std::vector<LoggedPrompt> prompts;
    for (int i = 0; i < 1400; ++i) {
        std::string sketch(683, 'A');
        // Since 13 * j is either 0 or 13 modulo 26, a sketch alternates between two letters:
        // record 0 reads ANAN..., record 1 reads HUHU.... The pair changes with i, and the output
        // is the same on every run.
        for (std::size_t j = 0; j < sketch.size(); ++j) sketch[j] = static_cast<char>('A' + (i * 7 + j * 13) % 26);
        prompts.push_back({sketch, i % 400, i / 1400.0 + 0.1, Date{800000000.0 + i * 61.25}});
    }
    return prompts;
}

struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevora-bench-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer, and the pattern
        // holds the real folder name only after the call.
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
};

// The folder is made on first use, shared by both benchmarks and removed when the static is
// destroyed at normal exit.
Scratch& scratch() {
    static Scratch instance;
    return instance;
}

const std::vector<LoggedPrompt>& value() {
    static const auto prompts = megabyteValue();
    return prompts;
}

// Writes to a neighbouring .tmp file and renames it over the target, so that the target's name
// leads to either the old bytes or the complete new ones. A short write counts as a failure and
// aborts the run.
void plainWriteAndRename(const std::string& bytes, const std::filesystem::path& target, bool sync) {
    const auto temporary = target.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    // The sync needs the descriptor still open, and it comes before the rename so that the bytes
    // are flushed before the target's name points to them.
    if (sync) ::fsync(fd);
    ::close(fd);
    if (::rename(temporary.c_str(), target.c_str()) != 0) std::abort();
}

void BM_JSONFileStoreSaveAndLoad(benchmark::State& state) {
    const JSONFileStore<std::vector<LoggedPrompt>> store(scratch().folder / "Timing" / "prompts.json", 1, true, false);
    for (auto _ : state) {
        store.save(value());
        auto loaded = store.load(Date{0});
        if (!loaded || loaded->size() != value().size()) state.SkipWithError("value did not round-trip");
        benchmark::DoNotOptimize(loaded);
    }
    // The size is read after the loop, once a save has created the file. It counts once per
    // iteration, although an iteration both saves and loads.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(store.url())));
}

void BM_PlainWriteAndRename(benchmark::State& state) {
    // The bytes are encoded once, outside the loop, so this benchmark times the file work without
    // any JSON encoding.
    const auto bytes = StoredJSONFile::encodeEnvelope(1, nlohmann::json(value()));
    const auto target = scratch().folder / "plain.json";
    const bool sync = state.range(0) != 0;
    for (auto _ : state) plainWriteAndRename(bytes, target, sync);
    state.SetLabel(sync ? "with fsync" : "no fsync");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

} // namespace

BENCHMARK(BM_JSONFileStoreSaveAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteAndRename)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
