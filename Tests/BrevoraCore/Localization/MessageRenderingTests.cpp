/*
 * Checks how a message pattern turns into text for a language and a set of arguments, and how an
 * argument's text is read as an integer. In the first test each row of a table is parsed,
 * formatted under its own language's rules and compared with one exact string, so rows share no
 * state. The second test pins the integer reading on its own, which the plural rows lean on: a
 * number or a strictly written integer selects a branch, while other text leaves the placeholder
 * standing as its name in braces.
 */
#include "BrevoraCore/Localization/Message.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace brevora {
namespace {

TEST(MessageRendering, Table) {
    struct Case {
        std::string language;
        std::string source;
        MessageArguments arguments;
        std::string expected;
    };
    // A # in a plural branch is the number, grouped by language, so 1000 gives "1,000 exercises"
    // in English.
    const std::string exercises = "{n, plural, one {# exercise} other {# exercises}}";
    // Ordinal categories follow the English endings: 21 is `one` and gives "21st", while 11 and
    // 111 fall to `other`.
    const std::string ordinal = "{n, selectordinal, one {#st} two {#nd} few {#rd} other {#th}}";
    // An exact selector beats a category that also fits, so 1 gives "just one". It is matched
    // against the plain digits: =1000 takes 1000, but =01 doesn't take 1. The language decides the
    // category, so 0 is singular in French and 1000000 is `many` in Spanish but not in English.
    // Outside a plural, a number is grouped and a string of the same digits is not.
    const std::vector<Case> cases{
        {"en", exercises, {{"n", 1}}, "1 exercise"},
        {"en", exercises, {{"n", 0}}, "0 exercises"},
        {"en", exercises, {{"n", 1000}}, "1,000 exercises"},
        {"en", exercises, {{"n", -1}}, "-1 exercise"},
        {"en", exercises, {{"n", "3"}}, "3 exercises"},
        {"en", exercises, {{"n", "x"}}, "{n}"},
        {"en", exercises, {{"n", "3 "}}, "{n}"},
        {"en", exercises, {}, "{n}"},
        {"fr", exercises, {{"n", 0}}, "0 exercise"},
        {"en", "{n, plural, =0 {none} one {# item} other {# items}}", {{"n", 0}}, "none"},
        {"en", "{n, plural, =0 {none} one {# item} other {# items}}", {{"n", 1}}, "1 item"},
        {"en", "{n, plural, =0 {none} one {# item} other {# items}}", {{"n", 2}}, "2 items"},
        {"en", "{n, plural, =1 {just one} one {# one} other {# other}}", {{"n", 1}}, "just one"},
        {"en", "{n, plural, =1 {x} other {y}}", {{"n", -1}}, "y"},
        {"en", "{n, plural, =01 {a} other {b}}", {{"n", 1}}, "b"},
        {"en", "{n, plural, =1000 {a} other {b}}", {{"n", 1000}}, "a"},
        {"en", "{n, plural, other {#}}", {{"n", "+7"}}, "7"},
        {"en", "{n, plural, many {m} other {o}}", {{"n", 1000000}}, "o"},
        {"es", "{n, plural, many {m} other {o}}", {{"n", 1000000}}, "m"},
        {"en", ordinal, {{"n", 1}}, "1st"},
        {"en", ordinal, {{"n", 2}}, "2nd"},
        {"en", ordinal, {{"n", 3}}, "3rd"},
        {"en", ordinal, {{"n", 4}}, "4th"},
        {"en", ordinal, {{"n", 11}}, "11th"},
        {"en", ordinal, {{"n", 21}}, "21st"},
        {"en", ordinal, {{"n", 111}}, "111th"},
        {"en", ordinal, {{"n", 1002}}, "1,002nd"},
        {"en", "Hello {who}", {}, "Hello {who}"},
        {"en", "Hello {who}", {{"other", "x"}}, "Hello {who}"},
        {"en", "{g, select, a {A} other {O}}", {{"g", "a"}}, "A"},
        {"en", "{g, select, a {A} other {O}}", {{"g", "b"}}, "O"},
        {"en", "{g, select, a {A} other {O}}", {}, "{g}"},
        {"en", "{g, select, 5 {five} other {x}}", {{"g", 5}}, "five"},
        {"en", "{g, select, 1000 {plain} other {grouped}}", {{"g", 1000}}, "plain"},
        {"es", "{n}", {{"n", 12345}}, "12.345"},
        {"es", "{n}", {{"n", "12345"}}, "12345"},
        {"en", "{n, number}", {{"n", 1234}}, "1,234"},
        {"en", "{n, plural, other {{g, select, other {# left}}}}", {{"n", 2000}, {"g", "z"}}, "2,000 left"},
        {"en", "{g, select, other {#}}", {{"g", "z"}}, "#"},
        {"en", "# {n, plural, other {#}} #", {{"n", 5}}, "# 5 #"},
        // The inner plural's number is in force inside its branch, the outer one around it.
        {"en", "{a, plural, other {# {b, plural, other {#}} #}}", {{"a", 1}, {"b", 2}}, "1 2 1"},
        {"de", "{n, plural, one {# Übung} other {# Übungen}}", {{"n", 1500}}, "1.500 Übungen"},
        {"en",
         "{n, plural, other {#}}",
         {{"n", std::numeric_limits<std::int64_t>::min()}},
         "-9,223,372,036,854,775,808"},
        {"en", "{n, plural, other {#}}", {{"n", "-9223372036854775808"}}, "-9,223,372,036,854,775,808"},
        {"en", "{n, plural, other {#}}", {{"n", "9223372036854775808"}}, "{n}"},
    };
    for (const auto& c : cases) {
        // The assertion is shared by all rows, so the trace is what tells a failing row's language
        // and pattern.
        SCOPED_TRACE(c.language + ": " + c.source);
        EXPECT_EQ(Message(c.source).format(c.arguments, LanguageRules(c.language)), c.expected);
    }
}

TEST(MessageRendering, StrictIntegerReading) {
    // The whole text must be at most one sign followed by ASCII digits. Leading zeros are fine,
    // but spaces, a fraction or a digit of another script give no value. The range isn't
    // symmetric: 9223372036854775808 is one too large, yet the same digits after a minus are the
    // smallest value.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"7", 7},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {" 7", std::nullopt},
        {"3 ", std::nullopt},
        {"1.5", std::nullopt},
        {"+-1", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MessageArgument(text).integer(), expected);
    }
    EXPECT_EQ(MessageArgument(42).integer(), 42);
    // Both read as 42, but they are different arguments, since only the number is grouped in a
    // plain placeholder.
    EXPECT_NE(MessageArgument(42), MessageArgument("42"));
    // An unsigned value beyond the signed range is held at the signed maximum instead of wrapping
    // to -1.
    EXPECT_EQ(MessageArgument(std::numeric_limits<std::uint64_t>::max()).integer(),
              std::numeric_limits<std::int64_t>::max());
}

} // namespace
} // namespace brevora
