#pragma once

#include <functional>
#include <optional>
#include <sys/types.h>

#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Date.hpp"

// Two marks that a silent install leaves for the copy it relaunches: when it was started, and which application
// was in front then.
namespace brevora::SilentRelaunch {

inline constexpr const char* installedAtKey = "BVSilentUpdateInstalledAt";
inline constexpr const char* frontAppKey = "BVSilentUpdateFrontApp";

// The desktop does not tell which application is in front, so no front application is ever kept.
void record(UserDefaults& defaults, Date now);

// Once at launch: reads and removes both marks, whatever they held. For the relaunch of a silent install, the
// process to hand activation back to: the stored one while it still runs, else this process; otherwise none.
std::optional<pid_t> take(UserDefaults& defaults, Date now,
                          const std::function<bool(pid_t)>& isRunning = nullptr);

} // namespace brevora::SilentRelaunch
