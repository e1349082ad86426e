/*
 * Checks the text form of UUIDs from generation through parsing to JSON, and the random byte
 * source beside it. Parsing accepts either case, while output is upper case, so a parsed value may
 * print differently from its input.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/SecureRandom.hpp"
#include "BrevoraCore/Support/UUID.hpp"

using namespace brevora;

TEST(UUID, RandomIdentifiersAreUpperCaseVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto text = UUID::random().uuidString();
        ASSERT_EQ(text.size(), 36u);
        for (std::size_t index = 0; index < text.size(); ++index) {
            if (index == 8 || index == 13 || index == 18 || index == 23) {
                ASSERT_EQ(text[index], '-') << text;
            } else {
                ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(text[index])) ||
                            (text[index] >= 'A' && text[index] <= 'F')) << text;
            }
        }
        // Index 14 holds the version digit. Index 19 starts with the two variant bits 10, which
        // leaves 8, 9, A or B.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        seen.insert(text);
    }
    // The set drops duplicates, so a smaller size would mean a repeated identifier.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UUID, ReadsTheCanonicalFormInEitherCaseAndNothingElse) {
    const auto parsed = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(nlohmann::json(*parsed).dump(), "\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"");
    EXPECT_EQ(nlohmann::json("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").get<UUID>(), *parsed);

    // The last two texts are 36 characters long like a valid one, so a length check alone would
    // let them through: one has a plus where a hyphen belongs, the other spends two characters on
    // braces.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                            "E621E1F8-C36C+495A-93FC-0C247A3E6E5F", "{E621E1F8-C36C-495A-93FC-0C247A3E6E}"}) {
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
    }
    EXPECT_THROW(nlohmann::json("nope").get<UUID>(), DecodingError);
    EXPECT_THROW(nlohmann::json(7).get<UUID>(), DecodingError);
}

TEST(SecureRandom, FillsLargeRequestsWithVaryingBytes) {
    // Larger than one getrandom call is guaranteed to return, so the refill loop is exercised.
    const auto bytes = secureRandomBytes(100000);
    ASSERT_EQ(bytes.size(), 100000u);
    std::set<std::uint8_t> values(bytes.begin(), bytes.end());
    // Each value is expected about 390 times in 100000 bytes, so one missing by chance is
    // practically impossible.
    EXPECT_EQ(values.size(), 256u);
    EXPECT_NE(secureRandomBytes(16), secureRandomBytes(16));
    EXPECT_TRUE(secureRandomBytes(0).empty());
}
