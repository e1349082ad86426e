#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Day/LogicalDay.hpp"

namespace brevora {

// The remembered state of the automatic pace: the count it asks for now (3 to 7) and the days and counters
// its ramp moves it by.
struct PaceState {
    // The last lapse step taken: the offered day it was measured from, and 1 (one step) or 2 (back to 3).
    struct Lapse {
        LogicalDay lastOffered;
        std::int64_t level = 1;

        friend bool operator==(const Lapse&, const Lapse&) = default;
    };

    static constexpr std::int64_t lowest = 3;
    static constexpr std::int64_t highest = 7;

    std::int64_t n = lowest;
    std::int64_t offeredDays = 0;
    std::int64_t offeredSinceChange = 0;
    std::optional<LogicalDay> lastOffered;
    std::optional<Lapse> lapse;
    std::optional<LogicalDay> updatedOn;

    friend bool operator==(const PaceState&, const PaceState&) = default;
};

// Absent fields leave their key out. Reading: every key optional, "n" clamped to 3–7; a present key of the
// wrong type fails.
void to_json(nlohmann::json& json, const PaceState::Lapse& lapse);
PaceState::Lapse paceLapseFromJSON(const nlohmann::json& json);
void to_json(nlohmann::json& json, const PaceState& state);
void from_json(const nlohmann::json& json, PaceState& state);

} // namespace brevora

template <>
struct nlohmann::adl_serializer<brevora::PaceState::Lapse> {
    static brevora::PaceState::Lapse from_json(const nlohmann::json& json) { return brevora::paceLapseFromJSON(json); }
    static void to_json(nlohmann::json& json, const brevora::PaceState::Lapse& lapse) { brevora::to_json(json, lapse); }
};
