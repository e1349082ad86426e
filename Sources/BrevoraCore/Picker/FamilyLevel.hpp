#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace brevora {

// A point on a family's difficulty scale: the rung, the dose stage and where the dose stands in the stage.
struct FamilyLevel {
    std::int64_t rung = 0;
    int stage = 0;
    // 0 … 1 in the stage's stepped range; absent is the stage's entry position.
    std::optional<double> position;

    friend bool operator==(const FamilyLevel&, const FamilyLevel&) = default;
};

void to_json(nlohmann::json& json, const FamilyLevel& level);
void from_json(const nlohmann::json& json, FamilyLevel& level);

} // namespace brevora
