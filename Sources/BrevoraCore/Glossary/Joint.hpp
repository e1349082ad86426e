#pragma once

#include <string>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// A body region the user can ask to be careful with, and to which a hurt is attributed.
enum class Joint { neck, shoulders, lowerBack, knees, wrists };

template <>
struct EnumCases<Joint> {
    static constexpr std::string_view typeName = "Joint";
    static constexpr std::array<std::pair<Joint, std::string_view>, 5> cases{{
        {Joint::neck, "neck"},
        {Joint::shoulders, "shoulders"},
        {Joint::lowerBack, "lowerBack"},
        {Joint::knees, "knees"},
        {Joint::wrists, "wrists"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Joint)

// The joint's display text in the current localization.
std::string label(Joint joint);

} // namespace brevora
