#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// What a safety rule does to a version; stored by case name in the exercise library.
enum class RuleAction { hide, swap, cue };

template <>
struct EnumCases<RuleAction> {
    static constexpr std::string_view typeName = "RuleAction";
    static constexpr std::array<std::pair<RuleAction, std::string_view>, 3> cases{{
        {RuleAction::hide, "hide"},
        {RuleAction::swap, "swap"},
        {RuleAction::cue, "cue"},
    }};
};
BREVORA_NAMED_ENUM_JSON(RuleAction)

// Declaration order is the strength order the built-in comparisons give: hide < swap < cue, so the least of
// several actions is the strongest.

} // namespace brevora
