#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/HookEvent.hpp"

namespace brevora {

using Environment = std::map<std::string, std::string>;

// An agent may run a hook entry written for another agent; these rules find who really called.
struct HookRouting {
    // The agent that runs the hook when something points to one.
    static std::optional<Agent> caller(const Environment& environment, std::string_view payload);

    // The event to send, attributed to the real caller. `hasOwnHook` tells whether an agent's own hook file
    // already holds our entries, which makes this run a duplicate.
    static std::optional<HookEvent> route(Agent configured, const std::optional<std::string>& event,
                                          const Environment& environment, std::string_view payload,
                                          const std::function<bool(Agent)>& hasOwnHook);
};

} // namespace brevora
