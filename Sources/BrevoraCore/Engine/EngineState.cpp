/*
 * Converts the engine state to and from its JSON object. Reading fills a fresh state key by key
 * and assigns it to the caller's only at the end, so a failed decode leaves that one unchanged.
 */
#include "BrevoraCore/Engine/EngineState.hpp"

#include "BrevoraCore/Support/JSONMaps.hpp"
#include "BrevoraCore/Support/JSONValues.hpp"

namespace brevora {

void to_json(nlohmann::json& json, const EngineState& state) {
    json = nlohmann::json::object();
    json["history"] = state.history;
    json["pace"] = state.pace;
    json["today"] = state.today;
    json["picker"] = state.picker;
    json["model"] = state.model;
    json["micOnSince"] = mapToJSONObject(state.micOnSince);
}

void from_json(const nlohmann::json& json, EngineState& state) {
    namespace jv = json_values;
    jv::requireObject(json, "EngineState");
    auto result = EngineState::fresh();
    auto read = [&](const char* key, auto& into) {
        const auto* value = jv::optional(json, key);
        if (!value) return;
        // Puts the key in front of the library's message, so a bad value under "pace" is reported
        // as "pace: " and the cause.
        try {
            value->get_to(into);
        } catch (const nlohmann::json::exception& error) {
            throw DecodingError(std::string(key) + ": " + error.what());
        }
    };
    read("history", result.history);
    read("pace", result.pace);
    read("today", result.today);
    read("picker", result.picker);
    read("model", result.model);
    if (const auto* value = jv::optional(json, "micOnSince"))
        result.micOnSince = mapFromJSONObject<std::map<std::string, Date>>(*value);
    state = std::move(result);
}

} // namespace brevora
