#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// How a family moves along its ladder; stored by case name in the exercise library.
enum class Progression { ladder, doseOnly, context };

template <>
struct EnumCases<Progression> {
    static constexpr std::string_view typeName = "Progression";
    static constexpr std::array<std::pair<Progression, std::string_view>, 3> cases{{
        {Progression::ladder, "ladder"},
        {Progression::doseOnly, "doseOnly"},
        {Progression::context, "context"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Progression)

} // namespace brevora
