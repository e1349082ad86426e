#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// Where a version can be done; stored by case name in the exercise library.
enum class Place { officeAndHome, homeOnly, officeNeedsFixedChair, needsStairs };

template <>
struct EnumCases<Place> {
    static constexpr std::string_view typeName = "Place";
    static constexpr std::array<std::pair<Place, std::string_view>, 4> cases{{
        {Place::officeAndHome, "officeAndHome"},
        {Place::homeOnly, "homeOnly"},
        {Place::officeNeedsFixedChair, "officeNeedsFixedChair"},
        {Place::needsStairs, "needsStairs"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Place)

} // namespace brevora
