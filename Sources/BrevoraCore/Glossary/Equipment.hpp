#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The equipment a version needs; stored by case name in the exercise library.
enum class Equipment { none, band, oneDumbbell, twoDumbbells };

template <>
struct EnumCases<Equipment> {
    static constexpr std::string_view typeName = "Equipment";
    static constexpr std::array<std::pair<Equipment, std::string_view>, 4> cases{{
        {Equipment::none, "none"},
        {Equipment::band, "band"},
        {Equipment::oneDumbbell, "oneDumbbell"},
        {Equipment::twoDumbbells, "twoDumbbells"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Equipment)

} // namespace brevora
