// The hook tool as a whole process, run alternately with the floor (HookToolFloor.c: read standard input,
// send one fixed datagram), for a Stop event and for a 1 KB prompt with features. Prints the median of each
// and their ratio; the tool should be no slower than the floor (ratio at most 1.0).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int rounds = 300;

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
    if (::write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) std::abort();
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
        for (int i = 0; i < 20; ++i) { // warm the page cache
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
        for (int i = 0; i < 50; ++i) {
            toolTimes.push_back(runOnce(tool, {"claude", "UserPromptSubmit"}, environment, cursorPrompt));
            floorTimes.push_back(runOnce(floor, {socket.string()}, environment, cursorPrompt));
            drain();
        }
        std::printf("%-28s brevora-hook %8.1f us   floor %8.1f us   (target < 100000 us)\n", hostile.name,
                    median(toolTimes), median(floorTimes));
        if (median(toolTimes) >= 100'000) result = 1;
    }

    ::close(receiver);
    fs::remove_all(home);
    return result;
}
