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

    // The members naming the agent's session, the first that holds a string winning; "default" without any.
    static constexpr std::array<const char*, 3> sessionKeys{"session_id", "sessionId", "conversation_id"};

    // An event without features, read with `agent`'s table from the parsed payload (HookPayload), which is
    // discarded when it was not JSON; `event` is the name from the command line.
    static std::optional<HookEvent> parse(Agent agent, const nlohmann::json& payload,
                                          const std::optional<std::string>& event);

    static std::optional<HookEvent::Kind> kind(Agent agent, std::string_view event, const nlohmann::json& payload);

    // The string under "prompt" of a payload object, inside the payload.
    static std::optional<std::string_view> prompt(const nlohmann::json& payload);

    // Bytes are parsed once, by HookPayload: text given here would read as one JSON string.
    static std::optional<HookEvent> parse(Agent, std::string_view, const std::optional<std::string>&) = delete;
    static std::optional<std::string_view> prompt(std::string_view) = delete;
};

} // namespace brevora
