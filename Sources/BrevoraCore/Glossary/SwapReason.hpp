#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// Why the user asks for another exercise.
enum class SwapReason { cantDoItHere, tooHard, itHurts, unclear };

template <>
struct EnumCases<SwapReason> {
    static constexpr std::string_view typeName = "SwapReason";
    static constexpr std::array<std::pair<SwapReason, std::string_view>, 4> cases{{
        {SwapReason::cantDoItHere, "cantDoItHere"},
        {SwapReason::tooHard, "tooHard"},
        {SwapReason::itHurts, "itHurts"},
        {SwapReason::unclear, "unclear"},
    }};
};
BREVORA_NAMED_ENUM_JSON(SwapReason)

} // namespace brevora
