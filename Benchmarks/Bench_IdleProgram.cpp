// The running application left alone, beside a bare QApplication started the same way in the same run: how often
// each wakes up (context switches of all its threads, from /proc/<pid>/task/*/status) over 10 s once started,
// and its resident memory at the end. Targets: the application's wake-ups at most the bare program's + 0.2/s,
// its RSS at most 60 MB.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RunOnce.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Long enough for the application to have loaded its library and opened its socket; a first argument sets it.
std::chrono::seconds settle = brevora::bench::once() ? 1s : 5s;
const std::chrono::seconds window = brevora::bench::once() ? 1s : 10s;

// A field of a status file, in its own unit; 0 when missing.
long statusField(const fs::path& status, const std::string& name) {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
    return 0;
}

long contextSwitches(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        total += statusField(task.path() / "status", "voluntary_ctxt_switches") +
                 statusField(task.path() / "status", "nonvoluntary_ctxt_switches");
    return total;
}

struct Figures {
    double wakeUpsPerSecond = 0;
    double rssMegabytes = 0;
};

Figures measure(const fs::path& program, const std::vector<std::string>& environment) {
    std::vector<std::string> arguments{program.string()};
    std::vector<char*> argv{arguments[0].data(), nullptr};
    std::vector<std::string> envCopy = environment;
    std::vector<char*> envp;
    for (auto& text : envCopy) envp.push_back(text.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(settle);
    const long before = contextSwitches(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const long after = contextSwitches(pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Figures figures;
    figures.wakeUpsPerSecond = double(after - before) / seconds;
    figures.rssMegabytes = double(statusField("/proc/" + std::to_string(pid) + "/status", "VmRSS")) / 1024.0;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) settle = std::chrono::seconds(std::strtol(argv[1], nullptr, 10));
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path home = fs::temp_directory_path() / ("brevora-idle-" + std::to_string(::getpid()));
    fs::create_directories(home);
    // No display and no bus of the machine's: both programs find the same nothing around them.
    const std::vector<std::string> environment{"HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen",
                                               "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus").string(),
                                               "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (home / "no-bus").string()};
    const Figures bare = measure(bin / "IdleQtApplication", environment);
    const Figures brevora = measure(bin / "brevora", environment);
    fs::remove_all(home);
    std::printf("idle for %lld s after %lld s to start\n", (long long)window.count(), (long long)settle.count());
    std::printf("wake-ups/s: brevora %.2f, bare QApplication %.2f (target: at most %.2f)\n", brevora.wakeUpsPerSecond,
                bare.wakeUpsPerSecond, bare.wakeUpsPerSecond + 0.2);
    // One figure a line that a script can read; Bench_RunningProgram gives the same after an exercise on a display.
    std::printf("rss_mb %.1f\n", brevora.rssMegabytes);
    std::printf("  bare QApplication %.1f MB (target: at most 60)\n", bare.rssMegabytes);
    return 0;
}
