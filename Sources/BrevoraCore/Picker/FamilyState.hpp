#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The picker's memory of one exercise family.
struct FamilyState {
    // The question the feedback row asks about the family's last level change.
    enum class Check { first, tooEasy, stage, rung, answerOnly };
};

template <>
struct EnumCases<FamilyState::Check> {
    static constexpr std::string_view typeName = "Check";
    static constexpr std::array<std::pair<FamilyState::Check, std::string_view>, 5> cases{{
        {FamilyState::Check::first, "first"},
        {FamilyState::Check::tooEasy, "tooEasy"},
        {FamilyState::Check::stage, "stage"},
        {FamilyState::Check::rung, "rung"},
        {FamilyState::Check::answerOnly, "answerOnly"},
    }};
};
BREVORA_NAMED_ENUM_JSON(FamilyState::Check)

} // namespace brevora
