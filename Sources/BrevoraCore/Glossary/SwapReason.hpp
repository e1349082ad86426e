#pragma once

#include <span>
#include <string>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// Why the user asks for another exercise.
enum class SwapReason { cantDoItHere, tooHard, itHurts, unclear };

// The reason's button text, rendered when asked.
std::string label(SwapReason reason);
// The reasons the More row offers, in the order shown. After a swap only a hurt or an unclear exercise still
// calls for another: the replacement already fits the place and the effort.
std::span<const SwapReason> offeredSwapReasons(bool afterSwap);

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
