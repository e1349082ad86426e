/*
 * Runs a program in a forked child with a chosen environment and folder, and collects its exit
 * status and output through two files in `scratch`. The files are read only after the wait, when
 * the program has finished writing.
 */
#include "Tests/Support/IsolatedRun.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora::testing {

std::vector<std::string> sanitizerSettings() {
    std::vector<std::string> settings;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) settings.push_back(std::string(name) + "=" + value);
    return settings;
}

IsolatedRun runIsolated(const std::filesystem::path& program, std::vector<std::string> environment,
                        const std::filesystem::path& folder, const std::filesystem::path& scratch,
                        const std::function<void(pid_t)>& whileRunning) {
    // Added after the caller's entries, and before the fork so that the child inherits the full
    // list.
    for (auto& setting : sanitizerSettings()) environment.push_back(std::move(setting));
    const auto output = scratch / "stdout";
    const auto errors = scratch / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> entries;
        for (auto& entry : environment) entries.push_back(entry.data());
        entries.push_back(nullptr);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The output files are opened before `chdir`, so a relative `scratch` still means the
        // test's own folder.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) _exit(126);
        // A pending alarm survives the exec; unless the program handles SIGALRM, it kills the run
        // and `status` stays -1.
        alarm(1800);
        char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        execve(program.c_str(), arguments, entries.data());
        _exit(127);
    }
    // The child is not yet reaped here, so `pid` still names it even if it has already ended.
    if (pid > 0 && whileRunning) whileRunning(pid);
    IsolatedRun result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.output = readFile(output);
    result.errors = readFile(errors);
    return result;
}

} // namespace brevora::testing
