/*
 * Pins the text rule for analytics words and the JSON form of words and values. Tables of cases
 * run through parse and dump, so a value has to survive both directions with the same characters.
 * Input outside the accepted forms must end in DecodingError, while a bad constant in the program
 * itself ends the process.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Analytics/AnalyticsValue.hpp"
#include "BrevoraCore/Analytics/AnalyticsWord.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;

namespace {

AnalyticsWord word(const char* text) { return AnalyticsWord::constant(text); }

} // namespace

TEST(AnalyticsWord, IsOneToSixtyFourASCIILettersDigitsAndThreeMarks) {
    // The text is a std::string because one case holds a NUL: built with length 4 it keeps that
    // byte, whereas a plain literal would end at "nul", which is a valid word. The two runs of "a"
    // sit on either side of the limit, 64 accepted and 65 refused.
    const struct {
        std::string text;
        bool closed;
    } cases[] = {
        {"it_hurts", true},
        {"Aa-Zz.09_", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"two words", false},
        {"menu/bar", false},
        {"key:value", false},
        {"caf\u00e9", false},
        {"tab\t", false},
        {std::string("nul\0", 4), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AnalyticsWord::isClosed(c.text), c.closed);
        const auto checked = AnalyticsWord::checked(c.text);
        EXPECT_EQ(checked.has_value(), c.closed);
        if (checked) {
            EXPECT_EQ(checked->text(), c.text);
        }
    }
}

TEST(AnalyticsWord, IsABareStringInJSONAndRefusesATextThatIsNotClosed) {
    EXPECT_EQ(nlohmann::json(word("done")).dump(), R"("done")");
    EXPECT_EQ(nlohmann::json::parse(R"("done")").get<AnalyticsWord>(), word("done"));
    try {
        (void)nlohmann::json::parse(R"("two words")").get<AnalyticsWord>();
        FAIL() << "A text with a space was read as a word";
    } catch (const DecodingError& error) {
        EXPECT_STREQ(error.what(), "Not a closed word");
    }
    // A number has to raise the project's own DecodingError too, not the JSON library's type
    // error.
    EXPECT_THROW((void)nlohmann::json(7).get<AnalyticsWord>(), DecodingError);
}

TEST(AnalyticsWordDeathTest, AConstantThatIsNotClosedStopsTheProgram) {
    // The statement runs in a child process, and the second argument is a pattern searched for in
    // its error output.
    EXPECT_DEATH((void)AnalyticsWord::constant("not closed"), "not closed");
}

TEST(AnalyticsValue, ReadsAndWritesEachKindInItsBareForm) {
    const auto largest = std::numeric_limits<std::int64_t>::max();
    const auto smallest = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* json;
        AnalyticsValue value;
    } cases[] = {
        {"true", AnalyticsValue::bool_(true)},
        {"false", AnalyticsValue::bool_(false)},
        {"7", AnalyticsValue::int_(7)},
        {"-3", AnalyticsValue::int_(-3)},
        {"9223372036854775807", AnalyticsValue::int_(largest)},
        {"-9223372036854775808", AnalyticsValue::int_(smallest)},
        {R"("shoulders_upper_back")", AnalyticsValue::word(word("shoulders_upper_back"))},
        {R"(["neck","hips"])", AnalyticsValue::words({word("neck"), word("hips")})},
        {"[]", AnalyticsValue::words({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // "[]" has no element to show its kind, yet must read as an empty list of words.
        EXPECT_EQ(nlohmann::json::parse(c.json).get<AnalyticsValue>(), c.value);
        EXPECT_EQ(nlohmann::json(c.value).dump(), c.json);
    }
}

TEST(AnalyticsValue, RefusesAnythingButTheFourKinds) {
    // The two long integers lie one step outside the 64-bit signed range, next to the limits
    // accepted above. One bad word refuses its whole list.
    for (const char* json : {R"("two words")", R"(["neck","two words"])", "1.5", "9223372036854775808",
                             "-9223372036854775809", "null", "{}", R"({"word":"neck"})", "[1]", "[true]", "[[]]"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW((void)nlohmann::json::parse(json).get<AnalyticsValue>(), DecodingError);
    }
}
