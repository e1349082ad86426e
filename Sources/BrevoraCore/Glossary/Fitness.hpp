#pragma once

#include <string>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// How often the user already exercises; it picks the rung each family starts on.
enum class Fitness { rarely, sometimes, regularly };

template <>
struct EnumCases<Fitness> {
    static constexpr std::string_view typeName = "Fitness";
    static constexpr std::array<std::pair<Fitness, std::string_view>, 3> cases{{
        {Fitness::rarely, "rarely"},
        {Fitness::sometimes, "sometimes"},
        {Fitness::regularly, "regularly"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Fitness)

// The display text in the installed language, rendered at each call.
std::string label(Fitness fitness);

} // namespace brevora
