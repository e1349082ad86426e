#pragma once

#include <nlohmann/json.hpp>

namespace brevora {

// The engine's persisted state, kept in "state.json". Held as the JSON object it is stored as until the
// engine's own members are defined; it round-trips that object unchanged.
struct EngineState {
    nlohmann::json fields = nlohmann::json::object();

    friend bool operator==(const EngineState&, const EngineState&) = default;
};

void to_json(nlohmann::json& json, const EngineState& state);
// Anything but a JSON object is not an engine state.
void from_json(const nlohmann::json& json, EngineState& state);

} // namespace brevora
