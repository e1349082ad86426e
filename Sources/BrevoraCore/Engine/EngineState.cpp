#include "BrevoraCore/Engine/EngineState.hpp"

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

void to_json(nlohmann::json& json, const EngineState& state) { json = state.fields; }

void from_json(const nlohmann::json& json, EngineState& state) {
    if (!json.is_object()) throw DecodingError("Expected the engine state as a JSON object");
    state.fields = json;
}

} // namespace brevora
