#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The body position of a version; stored by case name in the exercise library.
enum class Position { standing, seated, seatedToStanding, kneeling, quadruped, plank, supine, prone, sideLying, floorSitting };

template <>
struct EnumCases<Position> {
    static constexpr std::string_view typeName = "Position";
    static constexpr std::array<std::pair<Position, std::string_view>, 10> cases{{
        {Position::standing, "standing"},
        {Position::seated, "seated"},
        {Position::seatedToStanding, "seatedToStanding"},
        {Position::kneeling, "kneeling"},
        {Position::quadruped, "quadruped"},
        {Position::plank, "plank"},
        {Position::supine, "supine"},
        {Position::prone, "prone"},
        {Position::sideLying, "sideLying"},
        {Position::floorSitting, "floorSitting"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Position)

// Every position from kneeling on puts the body on the floor.
constexpr bool floorContact(Position position) {
    return static_cast<int>(position) >= static_cast<int>(Position::kneeling);
}

} // namespace brevora
