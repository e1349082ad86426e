#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/HookRouting.hpp"

namespace brevora {

// An agent may run a hook entry written for another agent; these rules find who really called, from the
// environment and the parsed payload (HookPayload), which is discarded when it was not JSON. HookRouting
// applies the same rules to payload bytes.
struct HookCaller {
    // The agent that runs the hook when something points to one.
    static std::optional<Agent> of(const Environment& environment, const nlohmann::json& payload);

    // The event to send, attributed to the real caller. `hasOwnHook` tells whether an agent's own hook file
    // already holds our entries, which makes this run a duplicate.
    static std::optional<HookEvent> route(Agent configured, const std::optional<std::string>& event,
                                          const Environment& environment, const nlohmann::json& payload,
                                          const std::function<bool(Agent)>& hasOwnHook);

    // Bytes are parsed once, by HookPayload: text given here would read as one JSON string.
    static std::optional<Agent> of(const Environment&, std::string_view) = delete;
};

} // namespace brevora
