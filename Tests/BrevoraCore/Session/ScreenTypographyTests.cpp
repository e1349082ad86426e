#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Session/ScreenTypography.hpp"

namespace brevora {
namespace {

TEST(ScreenTypography, SetsQuotationMarksByTheCharacterBefore) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\"Go\"", "\u201CGo\u201D"},
        {"Say \"hi\" now", "Say \u201Chi\u201D now"},
        {"a\t\"b\"\n\"c\"", "a\t\u201Cb\u201D\n\u201Cc\u201D"},
        {"(\"x\") [\"y\"] {\"z\"}", "(\u201Cx\u201D) [\u201Cy\u201D] {\u201Cz\u201D}"},
        {"\u2014\"em\" \u2013\"en\"", "\u2014\u201Cem\u201D \u2013\u201Cen\u201D"},
        // No-break space is white space too.
        {"x\u00A0\"y\"", "x\u00A0\u201Cy\u201D"},
        // The character before is the input's: the second of two marks follows a mark, so it closes.
        {"\"\"", "\u201C\u201D"},
        {"don't", "don\u2019t"},
        {"'tis the users' \"thing's\"", "\u2019tis the users\u2019 \u201Cthing\u2019s\u201D"},
        // A mark carrying a combining accent is another character and stays; so does the character after it.
        {"\"\u0301a\" '\u0301", "\"\u0301a\u201D '\u0301"},
        // A space carrying a combining mark still counts as white space.
        {"a \u0308\"b", "a \u0308\u201Cb"},
        // Ill-formed bytes pass through untouched.
        {"\xFF\"x\"", "\xFF\u201Dx\u201D"},
    };
    for (const auto& [text, typeset] : cases) EXPECT_EQ(ScreenTypography::set(text), typeset) << text;
}

TEST(ScreenTypography, LeavesATextWithoutMarksAlone) {
    for (const std::string text : {"", "Plain text", "\u201CAlready\u201D set \u2019", "Caf\u00E9 \xC3"})
        EXPECT_EQ(ScreenTypography::set(text), text);
}

} // namespace
} // namespace brevora
