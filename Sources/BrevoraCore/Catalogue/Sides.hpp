#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// How a version treats the two sides of the body; stored by case name in the exercise library.
enum class Sides { both, alternating, eachSide };

template <>
struct EnumCases<Sides> {
    static constexpr std::string_view typeName = "Sides";
    static constexpr std::array<std::pair<Sides, std::string_view>, 3> cases{{
        {Sides::both, "both"},
        {Sides::alternating, "alternating"},
        {Sides::eachSide, "eachSide"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Sides)

} // namespace brevora
