/*
 * Checks how Pace and PaceState treat values that may be out of range or malformed. The Pace
 * constructor and the stored text of a count replace or refuse bad values, while JSON decoding
 * keeps odd minutes and throws on wrong types or, for Pace, on missing keys. PaceState is looser
 * about absence: missing and null keys read as defaults.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Picker/PaceState.hpp"
#include "BrevoraCore/Settings/Pace.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;
using nlohmann::json;
using Count = Pace::Count;

TEST(Pace, ValidatesByMembership) {
    // Count and minutes are checked separately, and a bad one falls back without touching the
    // other: fixed counts 0 and 11 become automatic, minutes 25 and 121 become 45.
    EXPECT_EQ(Pace(Count::fixed(0), 45).count(), Count::automatic());
    EXPECT_EQ(Pace(Count::fixed(11), 45).count(), Count::automatic());
    EXPECT_EQ(Pace(Count::fixed(10), 45).count(), Count::fixed(10));
    EXPECT_EQ(Pace(Count::noLimit(), 25).minutesBetween(), 45);
    EXPECT_EQ(Pace(Count::noLimit(), 121).minutesBetween(), 45);
    EXPECT_EQ(Pace(Count::fixed(11), 0), Pace(Count::automatic(), 0));
    // unchecked keeps its arguments as given, so equality here proves that 120 passes the
    // constructor's check.
    EXPECT_EQ(Pace(Count::fixed(3), 120), Pace::unchecked(Count::fixed(3), 120));
    EXPECT_EQ(Pace(), Pace(Count::automatic(), 45));
}

TEST(Pace, ParsesStoredCountsStrictly) {
    EXPECT_EQ(Count::fromStoredValue("automatic"), Count::automatic());
    EXPECT_EQ(Count::fromStoredValue("noLimit"), Count::noLimit());
    // A plus sign and leading zeros are accepted, since the text is read as a number.
    for (const char* seven : {"7", "+7", "007"}) EXPECT_EQ(Count::fromStoredValue(seven), Count::fixed(7)) << seven;
    for (const char* bad : {"0", "11", "-3", "-0007", "", "+", "-", " 7", "7 ", "7.0", "fixed", "NoLimit", "Automatic",
                            "99999999999999999999999"})
        EXPECT_FALSE(Count::fromStoredValue(bad)) << bad;
    for (const auto n : Pace::fixedChoices) {
        EXPECT_EQ(Count::fromStoredValue(Count::fixed(n).storedValue()), Count::fixed(n));
    }
    EXPECT_EQ(Count::fixed(10).storedValue(), "10");
    // Writing a count does no range check, unlike reading, which refuses "-3" above.
    EXPECT_EQ(Count::fixed(-4).storedValue(), "-4");
    EXPECT_EQ(Count::fixed(4).kind(), Pace::Kind::fixed);
}

TEST(Pace, JSONKeepsWhatIsStoredButNeedsStringCountsAndBothKeys) {
    EXPECT_EQ(json(Pace(Count::fixed(3), 30)), json::parse(R"({"count":"3","minutesBetween":30})"));
    // A count of 12 decodes to automatic, but the 25 minutes survive. The ordinary constructor
    // would turn them into 45, so the expected value needs unchecked.
    EXPECT_EQ(json::parse(R"({"count":"12","minutesBetween":25})").get<Pace>(),
              Pace::unchecked(Count::automatic(), 25));
    EXPECT_EQ(json::parse(R"({"count":"noLimit","minutesBetween":0})").get<Pace>(), Pace(Count::noLimit(), 0));
    for (const char* bad : {R"({"count":3,"minutesBetween":30})", R"({"count":"3"})", R"({"minutesBetween":30})",
                            R"({"count":null,"minutesBetween":30})", R"({"count":"3","minutesBetween":"30"})"})
        EXPECT_THROW(json::parse(bad).get<Pace>(), DecodingError) << bad;
    EXPECT_EQ(json(Pace::Kind::noLimit), "noLimit");
    EXPECT_THROW(json("Fixed").get<Pace::Kind>(), DecodingError);
}

TEST(PaceState, ReadsEveryKeyAsOptionalAndClampsN) {
    EXPECT_EQ(json::parse("{}").get<PaceState>(), PaceState{});
    // n is held to 3 through 7, so 1 rises to 3 and 9 drops to 7; offeredDays below keeps even -2.
    EXPECT_EQ(json::parse(R"({"n":1})").get<PaceState>().n, 3);
    EXPECT_EQ(json::parse(R"({"n":9})").get<PaceState>().n, 7);
    EXPECT_EQ(json::parse(R"({"n":null,"lastOffered":null})").get<PaceState>(), PaceState{});
    const auto kept = json::parse(R"({"n":5,"offeredDays":-2,"other":true})").get<PaceState>();
    EXPECT_EQ(kept.n, 5);
    EXPECT_EQ(kept.offeredDays, -2);
    // Optional covers a missing or null key, not a malformed one: a lapse without its level, a
    // text for n, a day that does not exist and a fraction all throw.
    for (const char* bad : {R"({"lapse":{"lastOffered":"2026-01-04"}})", R"({"n":"5"})",
                            R"({"lastOffered":"2026-02-30"})", R"({"offeredDays":1.5})"})
        EXPECT_THROW(json::parse(bad).get<PaceState>(), DecodingError) << bad;
}

TEST(PaceState, WritesAbsentFieldsAsMissingKeys) {
    EXPECT_EQ(json(PaceState{}), json::parse(R"({"n":3,"offeredDays":0,"offeredSinceChange":0})"));
    const auto day = *LogicalDay::fromKey("2026-01-04");
    const PaceState full{5, 9, 2, day, PaceState::Lapse{day, 2}, day.next()};
    const auto written = json(full);
    EXPECT_EQ(written["lapse"], json::parse(R"({"lastOffered":"2026-01-04","level":2})"));
    EXPECT_EQ(written["updatedOn"], "2026-01-05");
    EXPECT_EQ(written.get<PaceState>(), full);
}
