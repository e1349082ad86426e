#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Engine/Model/ModelState.hpp"
#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/History/TodayState.hpp"
#include "BrevoraCore/Picker/PaceState.hpp"
#include "BrevoraCore/Picker/PickerState.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// Everything the engine keeps between launches: the value of "state.json".
struct EngineState {
    static constexpr int schemaVersion = 1;

    History history;
    PaceState pace;
    TodayState today;
    PickerState picker;
    ModelState model;
    // Per microphone holder, when it was first seen holding the microphone.
    std::map<std::string, Date> micOnSince;

    static EngineState fresh() { return {}; }

    friend bool operator==(const EngineState&, const EngineState&) = default;
};

// Writes all six keys. Reading: an absent or null key takes its fresh value, other keys are ignored, and a
// present value of the wrong type fails the whole decode.
void to_json(nlohmann::json& json, const EngineState& state);
void from_json(const nlohmann::json& json, EngineState& state);

} // namespace brevora
