#pragma once

#include <compare>
#include <string>

#include "BrevoraCore/Agent.hpp"

namespace brevora {

// One agent session the engine has heard from: the agent and the session id its events carry.
struct EngineSessionKey {
    Agent agent{};
    std::string session;

    friend bool operator==(const EngineSessionKey&, const EngineSessionKey&) = default;
    friend auto operator<=>(const EngineSessionKey&, const EngineSessionKey&) = default;
};

} // namespace brevora
