#include "BrevoraCore/Session/ScreenTypography.hpp"

#include <algorithm>
#include <array>

#include "BrevoraCore/Session/Characters.hpp"

namespace brevora::ScreenTypography {

namespace {

constexpr std::string_view apostrophe = "'";
constexpr std::string_view straightQuote = "\"";

// What may stand before an opening mark, besides white space.
bool opens(std::string_view character) {
    constexpr std::array<std::string_view, 5> openers{"(", "[", "{", "\u2014", "\u2013"};
    return unicode::startsWithWhiteSpace(character) ||
           std::find(openers.begin(), openers.end(), character) != openers.end();
}

} // namespace

std::string set(std::string_view text) {
    if (text.find_first_of("'\"") == std::string_view::npos) return std::string(text);
    const auto characters = unicode::characters(text);
    std::string result;
    result.reserve(text.size() + 8);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string_view character = characters[i];
        if (character == apostrophe) result += "\u2019";
        // The character before is read from the input, never from a mark already replaced.
        else if (character == straightQuote) result += i == 0 || opens(characters[i - 1]) ? "\u201C" : "\u201D";
        else result += character;
    }
    return result;
}

} // namespace brevora::ScreenTypography
