#include "Support/ChildProcess.hpp"

#include <exception>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brevora::testing {

bool passesInChildProcess(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        bool passed = false;
        try {
            passed = body();
        } catch (...) {
        }
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DescriptorTableFull::DescriptorTableFull() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    // The lowest free descriptor: every one below it is taken, so a limit there leaves none to give.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(lowestFree);
    rlimit full = saved_;
    full.rlim_cur = static_cast<rlim_t>(lowestFree);
    ::setrlimit(RLIMIT_NOFILE, &full);
}

DescriptorTableFull::~DescriptorTableFull() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

} // namespace brevora::testing
