/*
 * Names the amounts a dose stage can carry, letting code choose one of its range fields by value.
 */
#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// Which quantity of a dose stage is meant.
enum class DoseQuantity { reps, holds, holdSeconds, durationSeconds };

template <>
struct EnumCases<DoseQuantity> {
    static constexpr std::string_view typeName = "DoseQuantity";
    // The array size must grow with the enum; the names match the stage's JSON keys.
    static constexpr std::array<std::pair<DoseQuantity, std::string_view>, 4> cases{{
        {DoseQuantity::reps, "reps"},
        {DoseQuantity::holds, "holds"},
        {DoseQuantity::holdSeconds, "holdSeconds"},
        {DoseQuantity::durationSeconds, "durationSeconds"},
    }};
};
BREVORA_NAMED_ENUM_JSON(DoseQuantity)

} // namespace brevora
