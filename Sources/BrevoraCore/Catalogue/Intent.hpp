#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The training intent of a family; stored by case name in the exercise library.
enum class Intent { strength, control, mobility, stretch, balance, cardio };

template <>
struct EnumCases<Intent> {
    static constexpr std::string_view typeName = "Intent";
    static constexpr std::array<std::pair<Intent, std::string_view>, 6> cases{{
        {Intent::strength, "strength"},
        {Intent::control, "control"},
        {Intent::mobility, "mobility"},
        {Intent::stretch, "stretch"},
        {Intent::balance, "balance"},
        {Intent::cardio, "cardio"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Intent)

// Control, mobility and stretch families count as gentle.
constexpr bool isGentle(Intent intent) {
    return intent == Intent::control || intent == Intent::mobility || intent == Intent::stretch;
}

} // namespace brevora
