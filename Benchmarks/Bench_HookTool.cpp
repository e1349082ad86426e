// The hook tool as a whole process, run alternately with the floor (HookToolFloor.c: read standard input,
// send one fixed datagram), for a Stop event and for a 1 KB prompt with features. Prints the median of each
// and their ratio; the tool should be no slower than the floor (ratio at most 1.0). A 10 MB prompt, or the bound's
// bytes of nested brackets, should cost at most half as much again as the work it asks for: the floor reading the
// same bytes and sending, plus the tool's own read of them and its one parse, done in this process. Last, the
// application's receiver under a flood of blocking senders: its longest drain call beside the time to read one batch
// of datagrams bare.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/HookChannel.hpp"
#include "BrevoraCore/HookPayload.hpp"
#include "BrevoraCore/HookReceiver.hpp"
#include "RunOnce.hpp"

namespace fs = std::filesystem;

namespace {

const int rounds = brevora::bench::rounds(300);
// A large payload's run against the floor plus the tool's read and parse done in this process: room for the
// tool's own start and the features of a prompt's head, while a second parse of the payload goes past it.
constexpr double largeTarget = 1.5;

// Wall time of one run, from start to exit, with `input` on standard input.
double runOnce(const std::string& program, std::vector<std::string> arguments, const std::vector<std::string>& environment,
               const std::string& input) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv, envp;
    for (auto& text : arguments) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = environment;
    for (auto& text : envCopy) envp.push_back(text.data());
    envp.push_back(nullptr);
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) std::abort();
    ::close(in[0]);
    for (std::size_t written = 0; written < input.size();) {
        const ssize_t count = ::write(in[1], input.data() + written, input.size() - written);
        if (count <= 0) std::abort();
        written += static_cast<std::size_t>(count);
    }
    ::close(in[1]);
    int status;
    ::waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double, std::micro>(end - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string kilobytePrompt() {
    std::string prompt = "Please refactor the payment module so retries back off exponentially. ";
    while (prompt.size() < 1000) prompt += "Keep the public API stable and add tests for the timeout path? ";
    prompt.resize(1024);
    return R"({"hook_event_name":"UserPromptSubmit","session_id":"8a3f2c1e-5b7d-4e9a","prompt":")" + prompt + "\"}";
}

// Ten million bytes of prompt, lines and quotes escaped as an agent escapes them.
std::string tenMegabytePrompt() {
    std::string prompt;
    while (prompt.size() < 10'000'000) prompt += "Paste of a log line: \\\"retry 3 of 5\\\" timed out after 30 s\\n";
    return R"({"hook_event_name":"UserPromptSubmit","session_id":"8a3f2c1e-5b7d-4e9a","prompt":")" + prompt + "\"}";
}

// The receiver of the application with four senders that block while its socket is full. Prints the longest
// drain call (target under 5 ms) beside the median time to read one batch of datagrams and do nothing with them.
void drainUnderAFlood(const fs::path& folder) {
    const auto socket = folder / "flood.sock";
    std::size_t handled = 0;
    brevora::HookReceiver receiver(socket);
    const auto datagram = *brevora::HookEvent(brevora::Agent::claude, "8a3f2c1e-5b7d-4e9a",
                                               brevora::HookEvent::Kind::stopped).encoded();
    constexpr std::size_t senders = 4, each = 25'000;
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < senders; ++index) {
        threads.emplace_back([&] {
            const auto address = brevora::HookChannel::address(socket);
            const int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            for (std::size_t sent = 0; sent < each; ++sent)
                while (::sendto(descriptor, datagram.data(), datagram.size(), 0,
                                reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)) < 0 && errno == EINTR) {
                }
            ::close(descriptor);
        });
    }
    double longest = 0;
    std::size_t calls = 0;
    while (handled < senders * each) {
        pollfd ready{receiver.descriptor(), POLLIN, 0};
        if (::poll(&ready, 1, 10'000) != 1) std::abort();
        const auto start = std::chrono::steady_clock::now();
        handled += receiver.drain().size();
        longest = std::max(longest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++calls;
    }
    for (auto& thread : threads) thread.join();

    // The reference: one batch read bare from a socket kept full by the same kind of senders, no decoding.
    const auto bare = folder / "bare.sock";
    const int reader = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const auto bareAddress = brevora::HookChannel::address(bare);
    if (::bind(reader, reinterpret_cast<const sockaddr*>(&*bareAddress), sizeof(sockaddr_un)) != 0) std::abort();
    std::atomic<bool> stop = false;
    std::vector<std::thread> feeders;
    for (std::size_t index = 0; index < senders; ++index) {
        feeders.emplace_back([&] {
            const int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            while (!stop)
                ::sendto(descriptor, datagram.data(), datagram.size(), MSG_DONTWAIT,
                         reinterpret_cast<const sockaddr*>(&*bareAddress), sizeof(sockaddr_un));
            ::close(descriptor);
        });
    }
    std::vector<double> batches;
    char buffer[brevora::HookReceiver::bufferSize];
    for (int round = 0; round < 2000; ++round) {
        pollfd ready{reader, POLLIN, 0};
        if (::poll(&ready, 1, 10'000) != 1) std::abort();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t read = 0; read < 64; ++read)
            if (::recv(reader, buffer, sizeof buffer, MSG_DONTWAIT) < 0) break;
        batches.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    stop = true;
    for (auto& thread : feeders) thread.join();
    ::close(reader);
    std::sort(batches.begin(), batches.end());
    std::printf("%-28s longest drain %8.1f us   bare batch median %6.1f us, longest %8.1f us   (%zu calls, %zu "
                "handled; target < 5000 us)\n",
                "drain under a flood", longest, batches[batches.size() / 2], batches.back(), calls, handled);
}

} // namespace

int main() {
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string tool = (bin / "brevora-hook").string(), floor = (bin / "HookToolFloor").string();

    char pattern[] = "/tmp/brevora-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path home = pattern;
    const fs::path support = home / ".local/share/Brevora";
    fs::create_directories(support / "Timing");
    std::ofstream(support / "Timing/salt", std::ios::binary) << std::string(16, '\x2a');
    const fs::path socket = support / "hook.sock";
    const int receiver = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
    const int size = 1 << 20;
    ::setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    const auto drain = [&] {
        char buffer[4096];
        while (::recv(receiver, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
        }
    };
    const std::vector<std::string> environment{"HOME=" + home.string(), "PATH=/usr/bin:/bin"};

    struct Load {
        const char* name;
        std::string payload;
    };
    const Load loads[] = {{"Stop event", R"({"hook_event_name":"Stop","session_id":"8a3f2c1e-5b7d-4e9a"})"},
                          {"1 KB prompt with features", kilobytePrompt()}};
    int result = 0;
    for (const auto& load : loads) {
        std::vector<double> toolTimes, floorTimes;
        for (int i = 0; i < brevora::bench::rounds(20); ++i) { // warm the page cache
            runOnce(tool, {"claude"}, environment, load.payload);
            runOnce(floor, {socket.string()}, environment, load.payload);
        }
        drain();
        for (int i = 0; i < rounds; ++i) {
            toolTimes.push_back(runOnce(tool, {"claude"}, environment, load.payload));
            floorTimes.push_back(runOnce(floor, {socket.string()}, environment, load.payload));
            drain();
        }
        const double ratio = median(toolTimes) / median(floorTimes);
        std::printf("%-28s brevora-hook %8.1f us   floor %8.1f us   median ratio %.2f (target <= 1.0)\n", load.name,
                    median(toolTimes), median(floorTimes), ratio);
    }

    // The 10 MB prompt: the tool reads it to its bound, parses it once, keeping the first MiB of its strings, and
    // sketches its first 100,000 bytes. Its reference is that work done bare: the floor reading the same bytes and
    // sending, plus the tool's own read into fresh pages and its one parse, done in this process (HookPayload::read
    // on a memory file) in the same rounds. Brackets to the bound, open or closed, are refused at the first one too
    // deep: they cost the read alone, held to the same reference.
    const std::size_t half = brevora::HookPayload::maxBytes / 2;
    const Load large[] = {{"10 MB prompt", tenMegabytePrompt()},
                          {"16 MiB of [", std::string(brevora::HookPayload::maxBytes, '[')},
                          {"[ and ] nested 8 Mi deep", std::string(half, '[') + std::string(half, ']')}};
    for (const auto& load : large) {
        const std::string& payload = load.payload;
        const int memoryFile = ::memfd_create("payload", MFD_CLOEXEC);
        if (memoryFile < 0 ||
            ::write(memoryFile, payload.data(), payload.size()) != static_cast<ssize_t>(payload.size()))
            std::abort();
        std::vector<double> toolTimes, floorTimes, parseTimes;
        for (int i = 0; i < brevora::bench::rounds(3); ++i) {
            runOnce(tool, {"claude"}, environment, payload);
            runOnce(floor, {socket.string()}, environment, payload);
        }
        drain();
        for (int i = 0; i < brevora::bench::rounds(40); ++i) {
            toolTimes.push_back(runOnce(tool, {"claude"}, environment, payload));
            floorTimes.push_back(runOnce(floor, {socket.string()}, environment, payload));
            drain();
            if (::lseek(memoryFile, 0, SEEK_SET) != 0) std::abort();
            const auto start = std::chrono::steady_clock::now();
            const auto document = brevora::HookPayload::read(memoryFile);
            parseTimes.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            if (document.is_object() != (payload.front() == '{')) std::abort();
        }
        ::close(memoryFile);
        const double ratio = median(toolTimes) / (median(floorTimes) + median(parseTimes));
        std::printf("%-28s brevora-hook %8.1f us   floor %8.1f us + read and parse in process %8.1f us   median "
                    "ratio %.2f (target <= %.1f)\n",
                    load.name, median(toolTimes), median(floorTimes), median(parseTimes), ratio, largeTarget);
        if (ratio > largeTarget && !brevora::bench::once()) result = 1;
    }

    // Hostile files where Cursor's own hook file goes, read when Cursor runs the entry written for Claude Code:
    // each run must end at once (target under 100 ms), beside the floor.
    const std::string cursorPrompt =
        R"({"hook_event_name":"beforeSubmitPrompt","conversation_id":"c","prompt":"hi","cursor_version":"1"})";
    const fs::path cursorFile = home / ".cursor/hooks.json";
    fs::create_directories(cursorFile.parent_path());
    struct Hostile {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Hostile hostiles[] = {
        {"60,000-deep hooks.json",
         [](const fs::path& file) {
             std::ofstream(file, std::ios::binary)
                 << R"({"hooks":{"beforeSubmitPrompt":)" << std::string(60'000, '[') << std::string(60'000, ']')
                 << "}}";
         }},
        {"a pipe as hooks.json",
         [](const fs::path& file) {
             if (::mkfifo(file.c_str(), 0600) != 0) std::abort();
         }},
    };
    for (const auto& hostile : hostiles) {
        fs::remove(cursorFile);
        hostile.make(cursorFile);
        std::vector<double> toolTimes, floorTimes;
        for (int i = 0; i < brevora::bench::rounds(50); ++i) {
            toolTimes.push_back(runOnce(tool, {"claude", "UserPromptSubmit"}, environment, cursorPrompt));
            floorTimes.push_back(runOnce(floor, {socket.string()}, environment, cursorPrompt));
            drain();
        }
        std::printf("%-28s brevora-hook %8.1f us   floor %8.1f us   (target < 100000 us)\n", hostile.name,
                    median(toolTimes), median(floorTimes));
        if (median(toolTimes) >= 100'000 && !brevora::bench::once()) result = 1;
    }

    drainUnderAFlood(home);

    ::close(receiver);
    fs::remove_all(home);
    return result;
}
