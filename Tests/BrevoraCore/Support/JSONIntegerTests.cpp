/*
 * Runs one table of JSON texts through the strict and the lenient integer readers, so the two
 * rules can be compared row by row. The strict reader takes numbers written as integers; the
 * lenient one also takes floats without a fraction. Both answer nullopt for anything outside the
 * range of the result type.
 */
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/JSONInteger.hpp"

using namespace brevora;

// The one integer rule of the stored formats, strict and lenient, over the numbers JSON text can hold.
TEST(JSONInteger, StrictTakesIntegersAndLenientWholeNumbersTooBothInRange) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> strict, lenient;
        std::optional<int> lenientInt;
    };
    // 9223372036854775808 is one past INT64_MAX, so the parser holds it as an unsigned number and
    // only a range check can turn it down. 2147483648 fits 64 bits but not an int.
    const Case cases[] = {
        {"3", 3, 3, 3},
        {"-3", -3, -3, -3},
        {"3.0", std::nullopt, 3, 3},
        {"-0.0", std::nullopt, 0, 0},
        {"3.5", std::nullopt, std::nullopt, std::nullopt},
        {"1e3", std::nullopt, 1000, 1000},
        {"9223372036854775807", INT64_MAX, INT64_MAX, std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt, std::nullopt},
        {"-9223372036854775808", INT64_MIN, INT64_MIN, std::nullopt},
        {"9.3e18", std::nullopt, std::nullopt, std::nullopt},
        {"2147483648", 2147483648, 2147483648, std::nullopt},
        {"2147483647.0", std::nullopt, 2147483647, 2147483647},
        {"\"3\"", std::nullopt, std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto json = nlohmann::json::parse(c.text);
        EXPECT_EQ(jsonInteger(json), c.strict) << c.text;
        EXPECT_EQ(jsonWholeNumber(json), c.lenient) << c.text;
        EXPECT_EQ(jsonWholeNumber<int>(json), c.lenientInt) << c.text;
        EXPECT_EQ(jsonWholeNumber(nlohmann::ordered_json::parse(c.text)), c.lenient) << c.text;
    }
}
