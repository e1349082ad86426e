/*
 * Starts a program with its standard output on a pipe and keeps the process id and the read end
 * until destruction. Reading gathers chunks in a buffer and hands out whole lines, waiting on the
 * pipe only when the buffer holds none. `hasExited` and the destructor both reap the child, and
 * `reaped_` keeps the destructor from signalling an id that is no longer the child's.
 */
#include "Tests/Support/ChildProcess.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace brevora::testing {

namespace {

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           Errors errors) {
    if (arguments.empty()) throw std::runtime_error("no program to start");
    // Everything the child needs is built before the fork: between fork and exec only plain system calls run.
    std::vector<std::string> entries;
    // An inherited entry is dropped when a given one has its name: `LANG=C` with `LANG=de` added
    // leaves only `LANG=de`.
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        for (const auto& added : environment) replaced = replaced || nameOf(added) == nameOf(text);
        if (!replaced) entries.push_back(text);
    }
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // These pointers lead into `entries`, which must not grow or change from here until the exec.
    for (const auto& entry : entries) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    int pipeFDs[2];
    if (pipe2(pipeFDs, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t parent = getpid();
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before the `prctl` call would send no signal, so the child checks
        // that it has not been handed to another parent.
        if (getppid() != parent) _exit(127);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        // The copy made by `dup2` lacks the close-on-exec flag, so it outlives the exec while the
        // original does not.
        dup2(pipeFDs[1], STDOUT_FILENO);
        if (errors == Errors::silenced && devNull >= 0) dup2(devNull, STDERR_FILENO);
        // The test's own descriptors (its bus connections, its pipes) stay with the test.
        syscall(SYS_close_range, 3U, ~0U, 0U);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Saved at once, since the `close` calls below may overwrite `errno`.
    const int forkError = errno;
    if (devNull >= 0) close(devNull);
    // While the test held a write end, reading would never see the end of the output.
    close(pipeFDs[1]);
    if (pid_ < 0) {
        close(pipeFDs[0]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(forkError));
    }
    output_ = pipeFDs[0];
}

ChildProcess::~ChildProcess() {
    if (output_ >= 0) close(output_);
    if (reaped_) return;
    kill(pid_, SIGTERM);
    // A paused child acts on the pending SIGTERM only once it is continued.
    kill(pid_, SIGCONT);
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(3);
    while (steady_clock::now() < deadline) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(milliseconds(5));
    }
    // SIGKILL cannot be caught or ignored, so the blocking wait after it comes to an end.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The buffer comes first, even with a timeout of 0: after one chunk `a\nb\nc`, two calls
        // give `a` and `b`, while `c` waits for its newline.
        if (const auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd wanted{output_, POLLIN, 0};
        const int ready = poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char chunk[512];
        const ssize_t count = read(output_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        // At the end of the output, text without a closing newline stays in the buffer and is not
        // returned.
        if (count <= 0) return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(count));
    }
}

bool ChildProcess::hasExited() {
    if (!reaped_ && waitpid(pid_, nullptr, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
}

void ChildProcess::pause() { kill(pid_, SIGSTOP); }

void ChildProcess::resume() { kill(pid_, SIGCONT); }

} // namespace brevora::testing
