/*
 * Carries a note across a silent install through the defaults store: one run writes the time, the
 * next consumes it at launch and works out which process should get activation.
 */
#include "Brevora/Updates/SilentRelaunch.hpp"

#include <cerrno>
#include <cstdint>
#include <signal.h>
#include <unistd.h>

#include "BrevoraCore/Window/SilentUpdate.hpp"

namespace brevora::SilentRelaunch {

namespace {

// Signal 0 only tests the pid; EPERM still means that a process exists, owned by another user.
bool processRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

void record(UserDefaults& defaults, Date now) {
    defaults.apply({{installedAtKey, DefaultsValue(now)}, {frontAppKey, std::nullopt}});
}

std::optional<pid_t> take(UserDefaults& defaults, Date now, const std::function<bool(pid_t)>& isRunning) {
    const auto storedDate = defaults.value(installedAtKey);
    const auto storedPid = defaults.value(frontAppKey);
    // Cleared before anything is judged, so a stale or malformed mark cannot affect a later
    // launch.
    defaults.apply({{installedAtKey, std::nullopt}, {frontAppKey, std::nullopt}});

    std::optional<Date> installedAt;
    if (storedDate)
        if (const auto* date = storedDate->get<Date>()) installedAt = *date;
    if (!SilentUpdate::isRelaunch(installedAt, now)) return std::nullopt;

    std::optional<pid_t> front;
    if (storedPid)
        if (const auto* pid = storedPid->get<std::int64_t>(); pid && *pid > 0 && *pid <= INT32_MAX)
            front = static_cast<pid_t>(*pid);
    const auto runs = isRunning ? isRunning : processRuns;
    if (front && runs(*front)) return front;
    return getpid();
}

} // namespace brevora::SilentRelaunch
