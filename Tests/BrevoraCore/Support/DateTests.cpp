/*
 * Checks that a Date travels through JSON as a bare number of seconds, with no loss of precision,
 * and that whatever is not a finite number is refused in both directions.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Date.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;

TEST(Date, CountsSecondsFrom2001AndRoundTripsEveryBitThroughJSON) {
    EXPECT_EQ(Date::fromUnix(978307200.0).secondsSinceReference, 0.0);
    const Date odd{0.1 + 0.2};
    const auto text = nlohmann::json(odd).dump();
    EXPECT_EQ(nlohmann::json::parse(text).get<Date>(), odd);
    EXPECT_EQ(nlohmann::json(Date{-1.5}).dump(), "-1.5");
}

TEST(Date, RefusesNonFiniteValuesAndNonNumbers) {
    nlohmann::json json;
    // The conversion itself has to throw, because nlohmann would write NaN as null without
    // complaint.
    EXPECT_THROW(json = Date{std::numeric_limits<double>::quiet_NaN()}, Error);
    EXPECT_THROW(json = Date{std::numeric_limits<double>::infinity()}, Error);
    EXPECT_THROW(nlohmann::json("2026-01-01").get<Date>(), DecodingError);
}
