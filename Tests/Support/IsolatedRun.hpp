#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brevora::testing {

// How a program started by `runIsolated` ended: its exit status (-1 when it did not exit by itself) and what it
// wrote.
struct IsolatedRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs `program` to its end with nothing of the test's environment but the sanitizers' options and `environment`
// ("NAME=value" entries), in `folder`, its standard output and error caught in files under `scratch`. A run that
// hangs is ended by an alarm after half an hour rather than holding the suite. `whileRunning`, when given, runs
// once the program has started, with its process id, before the run is waited for.
// The sanitizers' settings in the test's own environment, as "NAME=value" entries, for a program started with an
// environment of its own: without them it runs with the sanitizers' defaults, a thread checker without its
// suppressions among them.
std::vector<std::string> sanitizerSettings();

IsolatedRun runIsolated(const std::filesystem::path& program, std::vector<std::string> environment,
                        const std::filesystem::path& folder, const std::filesystem::path& scratch,
                        const std::function<void(pid_t)>& whileRunning = {});

} // namespace brevora::testing
