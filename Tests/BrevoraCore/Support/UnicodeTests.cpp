/*
 * Holds the UTF-8 decoder, the validity check, the JSON string writer and the encoder to one table
 * of byte strings, then checks that cutting text at a byte limit backs up to a sequence boundary.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/JSONText.hpp"
#include "BrevoraCore/Support/Unicode.hpp"

using namespace brevora;

// One reading of UTF-8 for every caller: the decoder, the validator of JSON text and the cut of long text.
TEST(Unicode, EveryReaderAgreesOnWhatIsWellFormed) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> scalars;
    };
    // Malformed bytes are replaced one for one: E2 82 without its third byte gives two U+FFFD, and
    // the letter after it survives. Literals are split before such a letter because the hex escape
    // would swallow it.
    const Case cases[] = {
        {"ascii", "a/", {U'a', U'/'}},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x91\x8D", {0xE9, 0x20AC, 0x1F44D}},
        {"lowest and highest of each length", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         {0x80, 0x800, 0x10000, 0x10FFFF}},
        {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"overlong three-byte", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"lone continuation, then a letter", "\x80" "a", {0xFFFD, U'a'}},
        {"cut short, then a letter", "\xE2\x82" "a", {0xFFFD, 0xFFFD, U'a'}},
        {"lead byte that starts nothing", "\xFF", {0xFFFD}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode::scalars(c.bytes), c.scalars) << c.name;
        // U+FFFD among the expected scalars marks a row as malformed, so a row with a genuine
        // U+FFFD would be misjudged here.
        const bool wellFormed = std::find(c.scalars.begin(), c.scalars.end(), 0xFFFD) == c.scalars.end();
        EXPECT_EQ(unicode::isWellFormed(c.bytes), wellFormed) << c.name;
        std::string json;
        EXPECT_EQ(appendJSONString(json, c.bytes), wellFormed) << c.name;
        // Encoding the scalars of well-formed text gives its bytes back.
        std::string encoded;
        for (const char32_t scalar : c.scalars) unicode::appendUTF8(encoded, scalar);
        if (wellFormed) {
            EXPECT_EQ(encoded, c.bytes) << c.name;
        }
    }
}

TEST(Unicode, APrefixNeverCutsASequence) {
    const std::string text = "ab\xE2\x82\xAC" "c";
    EXPECT_EQ(unicode::prefix(text, 10), text);
    EXPECT_EQ(unicode::prefix(text, 6), text);
    // The euro sign fills bytes 2 to 4. A limit of 5 keeps it whole, while 4 and 3 fall inside it
    // and back up to 2.
    EXPECT_EQ(unicode::prefix(text, 5), "ab\xE2\x82\xAC");
    EXPECT_EQ(unicode::prefix(text, 4), "ab");
    EXPECT_EQ(unicode::prefix(text, 3), "ab");
    EXPECT_EQ(unicode::prefix(text, 0), "");
}
