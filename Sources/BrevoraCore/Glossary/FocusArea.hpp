#pragma once

#include <string>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// A body area the user wants to work on; families name their areas with the same cases.
enum class FocusArea { neck, shouldersUpperBack, lowerBack, hips, wrists, armsChest, legs, core };

template <>
struct EnumCases<FocusArea> {
    static constexpr std::string_view typeName = "FocusArea";
    static constexpr std::array<std::pair<FocusArea, std::string_view>, 8> cases{{
        {FocusArea::neck, "neck"},
        {FocusArea::shouldersUpperBack, "shouldersUpperBack"},
        {FocusArea::lowerBack, "lowerBack"},
        {FocusArea::hips, "hips"},
        {FocusArea::wrists, "wrists"},
        {FocusArea::armsChest, "armsChest"},
        {FocusArea::legs, "legs"},
        {FocusArea::core, "core"},
    }};
};
BREVORA_NAMED_ENUM_JSON(FocusArea)

// The first five areas are eased, the last three strengthened.
constexpr bool isEase(FocusArea area) { return static_cast<int>(area) <= static_cast<int>(FocusArea::wrists); }

// Display texts in the installed language, rendered at each call: the name alone, and as it reads inside a
// sentence.
std::string label(FocusArea area);
std::string inSentence(FocusArea area);

} // namespace brevora
