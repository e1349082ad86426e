#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// How a dose stage is counted; stored by case name in the exercise library.
enum class DoseMode { reps, hold, holdReps, timed };

template <>
struct EnumCases<DoseMode> {
    static constexpr std::string_view typeName = "DoseMode";
    static constexpr std::array<std::pair<DoseMode, std::string_view>, 4> cases{{
        {DoseMode::reps, "reps"},
        {DoseMode::hold, "hold"},
        {DoseMode::holdReps, "holdReps"},
        {DoseMode::timed, "timed"},
    }};
};
BREVORA_NAMED_ENUM_JSON(DoseMode)

} // namespace brevora
