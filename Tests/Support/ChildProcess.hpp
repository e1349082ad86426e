#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brevora::testing {

// A program a test starts. It dies with the test process, even one that crashes, so no daemon outlives a run;
// the object ends it and reaps it. Its standard output can be read line by line; its standard error is the
// test's own, so that what it complains of shows in the log, unless the test silences it.
class ChildProcess {
public:
    enum class Errors { shown, silenced };

    // `environment` holds "NAME=value" entries added to the test's own, replacing the same names. Throws
    // `std::runtime_error` when the program cannot be started.
    explicit ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                          Errors errors = Errors::shown);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The next line of its standard output, without the newline; absent once the timeout passes or the output
    // ends.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    bool hasExited();

    // Keeps it alive but stops it running until `resume()`, like a program that hangs.
    void pause();
    void resume();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
    bool reaped_ = false;
};

} // namespace brevora::testing
