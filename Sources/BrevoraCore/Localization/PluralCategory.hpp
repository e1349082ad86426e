#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The plural categories a language's rules can give a number; their names are the plural selectors of a
// message.
enum class PluralCategory { zero, one, two, few, many, other };

template <> struct EnumCases<PluralCategory> {
    static constexpr std::string_view typeName = "PluralCategory";
    static constexpr std::array<std::pair<PluralCategory, std::string_view>, 6> cases{{
        {PluralCategory::zero, "zero"},
        {PluralCategory::one, "one"},
        {PluralCategory::two, "two"},
        {PluralCategory::few, "few"},
        {PluralCategory::many, "many"},
        {PluralCategory::other, "other"},
    }};
};

} // namespace brevora
