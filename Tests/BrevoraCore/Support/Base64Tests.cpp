/*
 * Checks Base64 against known encodings, round trips and malformed text that must decode to
 * nothing.
 */
#include "BrevoraCore/Support/Base64.hpp"

#include <gtest/gtest.h>

using namespace brevora;

TEST(Base64, RoundTripsEveryPaddingLength) {
    for (const std::string bytes : {"", "f", "fo", "foo", "foob", "fooba", "foobar", "\xFF\x00\x80"})
        EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes);
    EXPECT_EQ(Base64::encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Base64::encode("fo"), "Zm8=");
}

TEST(Base64, DecodingIsStrict) {
    // Zm9= fails for its nonzero spare bits, Zm-_ for using the URL-safe alphabet.
    for (const char* text : {"Zm8", "Zm 8=", "Zm8=\n", "Z=8=", "Zm==Zm8=", "Zm9=", "Zg=a", "Zm-_", "===="})
        EXPECT_FALSE(Base64::decode(text)) << text;
}
