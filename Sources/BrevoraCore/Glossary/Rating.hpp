#pragma once

#include <string>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The user's answer in the feedback row, in the buttons' left-to-right order.
enum class Rating { tooEasy, justRight, tooHard };

// The localized button text, rendered when asked.
std::string label(Rating rating);

template <>
struct EnumCases<Rating> {
    static constexpr std::string_view typeName = "Rating";
    static constexpr std::array<std::pair<Rating, std::string_view>, 3> cases{{
        {Rating::tooEasy, "tooEasy"},
        {Rating::justRight, "justRight"},
        {Rating::tooHard, "tooHard"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Rating)

} // namespace brevora
