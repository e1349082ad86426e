#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/HookEvent.hpp"

namespace brevora {

// Turns one agent's hook payload into at most one event. Pure; unreadable input yields nothing.
struct HookEventParser {
    // Notification types that mean the agent waits for the user; every other type is ignored.
    static constexpr std::array<std::string_view, 4> needsInputNotifications{
        "permission_prompt", "elicitation_dialog", "elicitation_url_dialog", "agent_needs_input"};

    // An event without features, parsed with `agent`'s table; `event` is the name from the command line.
    static std::optional<HookEvent> parse(Agent agent, std::string_view json, const std::optional<std::string>& event);

    static std::optional<HookEvent::Kind> kind(Agent agent, std::string_view event, const nlohmann::json& payload);

    // The string under "prompt" of a payload object.
    static std::optional<std::string> prompt(std::string_view json);
};

} // namespace brevora
