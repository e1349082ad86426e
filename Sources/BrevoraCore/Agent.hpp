/*
 * Names the agents twice: a raw name for stored data and a display name for the user. A new agent
 * needs an enumerator, a raw name (with the array's size raised) and a display name.
 */
#pragma once

#include <string_view>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The coding agents served, in the order every list of agents shows them.
enum class Agent { claude, codex, cursor, copilot, grok };

template <>
struct EnumCases<Agent> {
    // Stored ledgers hold these raw names, so renaming one makes its old entries unreadable.
    static constexpr std::string_view typeName = "Agent";
    static constexpr std::array<std::pair<Agent, std::string_view>, 5> cases{{
        {Agent::claude, "claude"},
        {Agent::codex, "codex"},
        {Agent::cursor, "cursor"},
        {Agent::copilot, "copilot"},
        {Agent::grok, "grok"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Agent)

constexpr std::string_view displayName(Agent agent) {
    switch (agent) {
    case Agent::claude: return "Claude Code";
    case Agent::codex: return "Codex";
    case Agent::cursor: return "Cursor";
    case Agent::copilot: return "GitHub Copilot";
    case Agent::grok: return "Grok Build";
    }
    // Reached only by a value outside the enum.
    return {};
}

constexpr bool isBeta(Agent agent) { return agent == Agent::grok; }

} // namespace brevora
