/*
 * Checks the compact form of a prompt sketch and the layers around it. Signed counts become 1024
 * buckets clamped to -7 through 7, two buckets share a byte, and the 512 bytes become unpadded
 * base64url text. The tests follow that path in both directions and expect malformed input to
 * yield no value. The last ones cover the base64url codec alone and the JSON form of the features
 * that carry the sketch text in v.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Featurizer/Base64URL.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeatures.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;

namespace {
// 1024 buckets of four bits are 4096 bits, which take 683 characters of six bits. 'A' stands for
// six zero bits, so this is the text of an empty sketch.
const std::string zeroText(683, 'A');
std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
    return std::vector<std::uint8_t>(list.begin(), list.end());
}
} // namespace

TEST(PromptSketch, CountsClampToTheLimitsAndOnlyTheFirst1024Count) {
    std::vector<std::int64_t> counts{7, 8, 1000, -7, -8, -1000, 3, 0, -2};
    PromptSketch sketch(counts);
    EXPECT_EQ(std::vector<int>(sketch.buckets.begin(), sketch.buckets.begin() + 10),
              (std::vector<int>{7, 7, 7, -7, -7, -7, 3, 0, -2, 0}));

    std::vector<std::int64_t> long_(1500, 1);
    // Index 1023 is the last that counts. The 5 at index 1024 must be dropped, not folded back
    // into bucket 0, which stays 1.
    long_[1023] = -3;
    long_[1024] = 5;
    PromptSketch cut(long_);
    EXPECT_EQ(cut.buckets[1023], -3);
    EXPECT_EQ(cut.buckets[0], 1);
}

TEST(PromptSketch, PacksLowNibbleEvenAndEncodesTheDocumentedExample) {
    std::vector<std::int64_t> counts{3, -2, 7, -7};
    PromptSketch sketch(counts);
    auto packed = sketch.packed();
    // Negatives are stored as four-bit two's complement: 3 is 0x3 and -2 is 0xE, giving 0xE3, then
    // 7 and -7 (0x9) give 0x97.
    EXPECT_EQ(packed[0], 0xE3);
    EXPECT_EQ(packed[1], 0x97);
    EXPECT_EQ(packed[2], 0x00);
    // 0xE3 0x97 0x00 splits into the six-bit values 56, 57, 28 and 0, which are the characters 4,
    // 5, c and A.
    EXPECT_EQ(sketch.encoded(), "45cA" + std::string(679, 'A'));
    EXPECT_EQ(PromptSketch().encoded(), zeroText);
    EXPECT_EQ(PromptSketch::fromEncoded(sketch.encoded()), sketch);
}

TEST(PromptSketch, UnpackingRefusesNibbleEightAndWrongLengths) {
    std::vector<std::uint8_t> data(512, 0);
    data[0] = 0x79;
    data[1] = 0xFF;
    auto sketch = PromptSketch::fromPacked(data);
    ASSERT_TRUE(sketch);
    EXPECT_EQ(sketch->buckets[0], -7);
    EXPECT_EQ(sketch->buckets[1], 7);
    EXPECT_EQ(sketch->buckets[2], -1);
    EXPECT_EQ(sketch->buckets[3], -1);
    // Nibble 8 would mean -8, which clamping can't produce, so one in the low half, the high half
    // or both refuses the whole sketch.
    for (int bad : {0x08, 0x80, 0x88}) {
        data[300] = static_cast<std::uint8_t>(bad);
        EXPECT_FALSE(PromptSketch::fromPacked(data)) << bad;
    }
    EXPECT_FALSE(PromptSketch::fromPacked(std::vector<std::uint8_t>(511, 0)));
    EXPECT_FALSE(PromptSketch::fromPacked(std::vector<std::uint8_t>(513, 0)));
}

TEST(PromptSketch, TextFormIsValidatedStrictly) {
    auto zero = PromptSketch::fromEncoded(zeroText);
    ASSERT_TRUE(zero);
    EXPECT_EQ(*zero, PromptSketch());
    EXPECT_TRUE(zero->sparse().isEmpty());

    struct Case { std::string text; const char* why; };
    std::string nibble8 = zeroText;
    nibble8[0] = 'C';  // first byte 0x08
    std::string multibyte = std::string(681, 'A') + "\xC3\xA9";  // 682 characters, 683 bytes
    const Case cases[] = {
        {std::string(682, 'A'), "short"},
        {std::string(684, 'A'), "long"},
        {std::string(682, 'A') + "=", "padding"},
        {"+" + std::string(682, 'A'), "standard alphabet"},
        {std::string(341, 'A') + " " + std::string(341, 'A'), "space"},
        {nibble8, "nibble 8"},
        {multibyte, "non-alphabet bytes"},
    };
    for (const auto& c : cases) EXPECT_FALSE(PromptSketch::fromEncoded(c.text)) << c.why;
}

TEST(PromptSketch, EveryBucketValueRoundTrips) {
    std::vector<std::int64_t> counts(1024);
    // 7919 leaves 14 modulo 15 and shares no factor with 15, so 15 neighbouring buckets hold each
    // value from -7 to 7 once.
    for (int i = 0; i < 1024; ++i) counts[i] = (i * 7919) % 15 - 7;
    PromptSketch sketch(counts);
    auto text = sketch.encoded();
    EXPECT_EQ(text.size(), 683u);
    EXPECT_EQ(PromptSketch::fromEncoded(text), sketch);
    auto sparse = sketch.sparse();
    ASSERT_EQ(sparse.buckets.size(), sparse.values.size());
    for (std::size_t k = 0; k < sparse.buckets.size(); ++k) {
        EXPECT_NE(sparse.values[k], 0);
        EXPECT_EQ(sparse.values[k], sketch.buckets[sparse.buckets[k]]);
        if (k) {
            EXPECT_LT(sparse.buckets[k - 1], sparse.buckets[k]);
        }
    }
    // The loop above can't notice a non-zero bucket that the sparse form left out; comparing the
    // counts does.
    EXPECT_EQ(sparse.buckets.size(), static_cast<std::size_t>(std::count_if(
        counts.begin(), counts.end(), [](auto c) { return c != 0; })));
}

TEST(Base64URL, DecodesStrictlyAndIgnoresUnusedBits) {
    EXPECT_FALSE(Base64URL::decode("A"));
    EXPECT_FALSE(Base64URL::decode("AAAAA"));
    EXPECT_EQ(Base64URL::decode(""), std::vector<std::uint8_t>{});
    EXPECT_EQ(Base64URL::decode("AA"), bytes({0}));
    // Two characters carry 12 bits for one byte. The 1 that 'B' adds falls in the four spare bits,
    // so AA and AB decode alike.
    EXPECT_EQ(Base64URL::decode("AB"), bytes({0}));
    EXPECT_EQ(Base64URL::decode("-_8"), bytes({0xFB, 0xFF}));
    EXPECT_FALSE(Base64URL::decode("AA=="));
    EXPECT_FALSE(Base64URL::decode("AA/A"));
}

TEST(Base64URL, EncodingRoundTripsEveryLength) {
    std::vector<std::uint8_t> data;
    for (int n = 0; n < 40; ++n) {
        auto text = Base64URL::encode(data);
        // This is 4n/3 rounded up, the length without padding: 1, 2 and 3 bytes give 2, 3 and 4
        // characters.
        EXPECT_EQ(text.size(), (4 * data.size() + 2) / 3);
        EXPECT_EQ(Base64URL::decode(text), data);
        data.push_back(static_cast<std::uint8_t>(n * 37 + 250));
    }
    EXPECT_EQ(Base64URL::encode(bytes({0xFB, 0xFF})), "-_8");
}

TEST(PromptFeatures, JSONWritesEveryKeyAndRequiresEveryTypedKey) {
    PromptFeatures features{3, 1, true, false, zeroText};
    const nlohmann::json written = features;
    EXPECT_EQ(written, nlohmann::json::parse(R"({"w":3,"l":1,"q":true,"s":false,"v":")" + zeroText + "\"}"));
    EXPECT_EQ(written.get<PromptFeatures>(), features);
    EXPECT_EQ(features.sketch(), PromptSketch());

    // Reading ignores the unknown key z and accepts a v that is no sketch; the failure shows
    // later, when sketch() yields nothing.
    auto extra = nlohmann::json::parse(R"({"w":-4,"l":5000,"q":false,"s":true,"v":"x","z":1})");
    EXPECT_EQ(extra.get<PromptFeatures>(), (PromptFeatures{-4, 5000, false, true, "x"}));
    EXPECT_FALSE(extra.get<PromptFeatures>().sketch());

    for (const char* bad : {R"({"l":1,"q":true,"s":false,"v":""})", R"({"w":1,"l":1,"q":true,"s":false})",
                            R"({"w":"1","l":1,"q":true,"s":false,"v":""})", R"({"w":1,"l":1,"q":1,"s":false,"v":""})",
                            R"({"w":1.5,"l":1,"q":true,"s":false,"v":""})", R"({"w":1,"l":1,"q":true,"s":false,"v":3})",
                            R"([1])"})
        EXPECT_THROW(nlohmann::json::parse(bad).get<PromptFeatures>(), DecodingError) << bad;
}
