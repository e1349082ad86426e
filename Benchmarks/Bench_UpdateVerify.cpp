// Checking a downloaded 30 MB update (its Ed25519 signature over every byte, then unpacking it with tar beside
// the running tree), beside reading the same archive once, measured in the same run. The check should take at most
// 3 times as long as the plain read.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include "Brevora/App/UpdateStaging.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t megabyte = 1 << 20;

// A tree of 30 files of 1 MB that do not compress (as a release's libraries, already packed) and its build-info,
// archived with tar and signed with a key made for the run.
struct Fixture {
    fs::path root;
    fs::path archive;
    std::string publicKey;
    std::string signature;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "brevora-update-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        const auto tree = root / "tree";
        fs::create_directories(tree / "bin");
        fs::create_directories(tree / "share/brevora/lib");
        std::ofstream(tree / "share/brevora/build-info.json") << R"({"CFBundleVersion": "2.0"})";
        std::mt19937_64 random(7);
        std::string bytes(megabyte, '\0');
        for (int file = 0; file < 30; ++file) {
            for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
                const auto word = random();
                std::memcpy(bytes.data() + at, &word, 8);
            }
            const auto name = file == 0 ? tree / "bin/brevora" : tree / "share/brevora/lib" / std::to_string(file);
            std::ofstream(name, std::ios::binary) << bytes;
        }
        archive = root / "Brevora.tar";
        const std::string command = "tar --create --file '" + archive.string() + "' -C '" + tree.string() + "' .";
        if (std::system(command.c_str()) != 0) std::abort();
        fs::remove_all(tree);

        if (sodium_init() < 0) std::abort();
        unsigned char publicBytes[crypto_sign_PUBLICKEYBYTES];
        unsigned char secretBytes[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(publicBytes, secretBytes);
        const auto content = read();
        unsigned char signatureBytes[crypto_sign_BYTES];
        crypto_sign_detached(signatureBytes, nullptr, reinterpret_cast<const unsigned char*>(content.data()),
                             content.size(), secretBytes);
        publicKey.assign(reinterpret_cast<const char*>(publicBytes), sizeof publicBytes);
        signature.assign(reinterpret_cast<const char*>(signatureBytes), sizeof signatureBytes);
    }
    ~Fixture() { fs::remove_all(root); }

    std::vector<char> read() const {
        std::vector<char> content(fs::file_size(archive));
        const int file = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t done = 0;
        while (done < content.size()) {
            const auto got = ::read(file, content.data() + done, content.size() - done);
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        ::close(file);
        return content;
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void ReadArchiveOnce(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.read().data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(f.archive)));
}

// The signature alone: it hashes every byte of the archive, which sets the floor under the whole check.
void VerifyOnly(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state)
        if (!brevora::UpdateStaging::verify(f.archive, f.signature, f.publicKey)) state.SkipWithError("refused");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(f.archive)));
}

void VerifyAndUnpack(benchmark::State& state) {
    const auto& f = fixture();
    const auto staging = f.root / "staging";
    for (auto _ : state) {
        fs::create_directories(staging);
        if (!brevora::UpdateStaging::verify(f.archive, f.signature, f.publicKey)) state.SkipWithError("refused");
        brevora::UpdateStaging::unpack(f.archive, staging);
        state.PauseTiming();
        fs::remove_all(staging);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(f.archive)));
}

} // namespace

BENCHMARK(ReadArchiveOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(VerifyOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(VerifyAndUnpack)->Unit(benchmark::kMillisecond);
