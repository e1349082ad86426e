/*
 * Lists the props and pairs each one with its name in an EnumCases table for the JSON conversion.
 */
#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// A prop a version uses; stored by case name in the exercise library.
enum class Prop { wall, desk, doorway, chair, fixedChair, sofa, stairs, step, towel, bottle, anchor, floor, table };

template <>
struct EnumCases<Prop> {
    static constexpr std::string_view typeName = "Prop";
    // The length must grow with the enum: 14 with only 13 rows would add a last pair of wall and
    // an empty name, while a 14th row under length 13 does not compile.
    static constexpr std::array<std::pair<Prop, std::string_view>, 13> cases{{
        {Prop::wall, "wall"},
        {Prop::desk, "desk"},
        {Prop::doorway, "doorway"},
        {Prop::chair, "chair"},
        {Prop::fixedChair, "fixedChair"},
        {Prop::sofa, "sofa"},
        {Prop::stairs, "stairs"},
        {Prop::step, "step"},
        {Prop::towel, "towel"},
        {Prop::bottle, "bottle"},
        {Prop::anchor, "anchor"},
        {Prop::floor, "floor"},
        {Prop::table, "table"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Prop)

} // namespace brevora
