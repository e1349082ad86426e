#pragma once

#include <functional>

#include <sys/resource.h>

namespace brevora::testing {

// Runs `body` in a forked child process and says whether it returned true there. The child leaves with
// _exit, so nothing of the test framework runs twice; `body` reports through its result, not assertions.
bool passesInChildProcess(const std::function<bool()>& body);

// While it lives, the process can get no new file descriptor: open, pipe and socket fail with EMFILE, as in
// a process that ran out of them. Meant for a child process (passesInChildProcess).
class DescriptorTableFull {
public:
    DescriptorTableFull();
    ~DescriptorTableFull();
    DescriptorTableFull(const DescriptorTableFull&) = delete;
    DescriptorTableFull& operator=(const DescriptorTableFull&) = delete;

private:
    rlimit saved_{};
};

} // namespace brevora::testing
