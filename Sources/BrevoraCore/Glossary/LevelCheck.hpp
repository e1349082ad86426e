#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The question the feedback row asks about a family's last level change; cards and records carry it too.
enum class LevelCheck { first, tooEasy, stage, rung, answerOnly };

template <>
struct EnumCases<LevelCheck> {
    static constexpr std::string_view typeName = "Check";
    static constexpr std::array<std::pair<LevelCheck, std::string_view>, 5> cases{{
        {LevelCheck::first, "first"},
        {LevelCheck::tooEasy, "tooEasy"},
        {LevelCheck::stage, "stage"},
        {LevelCheck::rung, "rung"},
        {LevelCheck::answerOnly, "answerOnly"},
    }};
};
BREVORA_NAMED_ENUM_JSON(LevelCheck)

} // namespace brevora
