// Checking a downloaded 30 MB update as the updater does it (the Ed25519 signature over every byte of the archive,
// then tar unpacking it beside the running tree), beside the same work done by the standard tools in the same run:
// sha512sum of the archive, then tar -x of it into a fresh folder on the same file system, both with a warm cache.
// The rounds alternate between the two so that a busy machine slows both alike. Target: the whole check at most
// 1.5 times the tools (medians). The signature check alone is printed beside sha512sum alone; the last line is
// "ratio <x>".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <sodium.h>

#include "Brevora/Updates/UpdateStaging.hpp"
#include "RunOnce.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

constexpr std::size_t megabyte = 1 << 20;
const int warmRounds = brevora::bench::once() ? 0 : 3;
const int rounds = brevora::bench::rounds(21);
constexpr double target = 1.5;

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
        std::ifstream in(archive, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        unsigned char signatureBytes[crypto_sign_BYTES];
        crypto_sign_detached(signatureBytes, nullptr, reinterpret_cast<const unsigned char*>(content.data()),
                             content.size(), secretBytes);
        publicKey.assign(reinterpret_cast<const char*>(publicBytes), sizeof publicBytes);
        signature.assign(reinterpret_cast<const char*>(signatureBytes), sizeof signatureBytes);
    }
    ~Fixture() { fs::remove_all(root); }
};

// Runs a standard tool to its end, its output thrown away.
void run(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

double milliseconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    const Fixture f;
    const std::string archive = f.archive.string();
    const auto fresh = f.root / "unpacked";
    const auto check = [&] {
        if (!brevora::UpdateStaging::verify(f.archive, f.signature, f.publicKey)) std::abort();
    };
    const auto hash = [&] { run({"/usr/bin/sha512sum", archive}); };

    std::vector<double> checks, hashes, ours, tools;
    for (int round = 0; round < warmRounds + rounds; ++round) {
        const bool counted = round >= warmRounds;
        const double checked = milliseconds(check);
        const double hashed = milliseconds(hash);

        fs::create_directories(fresh);
        const double unpacked = milliseconds([&] {
            check();
            brevora::UpdateStaging::unpack(f.archive, fresh);
        });
        fs::remove_all(fresh);

        fs::create_directories(fresh);
        const double extracted = milliseconds([&] {
            hash();
            run({"/usr/bin/tar", "-x", "-f", archive, "-C", fresh.string()});
        });
        fs::remove_all(fresh);

        if (!counted) continue;
        checks.push_back(checked);
        hashes.push_back(hashed);
        ours.push_back(unpacked);
        tools.push_back(extracted);
    }

    const double ratio = median(ours) / median(tools);
    std::printf("signature check     %7.1f ms   sha512sum            %7.1f ms   ratio %.2f\n", median(checks),
                median(hashes), median(checks) / median(hashes));
    std::printf("check and unpack    %7.1f ms   sha512sum + tar -x   %7.1f ms   ratio %.2f (target <= %.1f)\n",
                median(ours), median(tools), ratio, target);
    std::printf("ratio %.2f\n", ratio);
    return 0;
}
