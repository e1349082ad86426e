#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevora {

class Localization;

// Joins words into one phrase with the list patterns of a localization ("A, B and C").
struct ListFormat {
    static std::string join(const std::vector<std::string>& items, const Localization& localization);
    // Whether a Spanish "y" before the word becomes "e" (it starts with an i sound: "Isabel", "hijo").
    static bool takesSpanishE(std::string_view word);
};

} // namespace brevora
