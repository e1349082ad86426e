/*
 * Checks how an update feed's JSON text becomes an offer. A helper builds a document that reads
 * successfully; one test compares the fields read from it, the other spoils one member at a time
 * and expects no offer. Documents go in as dumped text, so parsing and validation run together.
 */
#include "BrevoraCore/Support/Base64.hpp"
#include "BrevoraCore/Window/UpdateOffer.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brevora;

namespace {

// Raw bytes, as the offer holds them after decoding. 64 bytes make 88 Base64 characters, so the
// row of 88 exclamation marks below has the right length and fails on its alphabet.
const std::string signature(64, '\x07');

nlohmann::json offer() {
    return {{"build", "42"},
            {"version", "1.4"},
            {"archive", "https://updates.example.org/Brevora-42.tar.gz"},
            {"length", 31457280},
            {"signature", Base64::encode(signature)}};
}

} // namespace

TEST(UpdateOffer, ReadsTheFeedDocument) {
    const auto read = UpdateOffer::read(offer().dump());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->build, BuildNumber::parse("42"));
    EXPECT_EQ(read->version, "1.4");
    EXPECT_EQ(read->archive, "https://updates.example.org/Brevora-42.tar.gz");
    EXPECT_EQ(read->length, 31457280u);
    EXPECT_EQ(read->signature, signature);
}

TEST(UpdateOffer, RefusesADocumentWithABadMember) {
    struct Case {
        const char* label;
        const char* key;
        nlohmann::json value;
    };
    const Case cases[] = {
        {"build as a number", "build", 42},
        {"build not a build", "build", "42a"},
        {"no version", "version", nullptr},
        {"archive over plain http", "archive", "http://updates.example.org/a.tar.gz"},
        {"archive without a host", "archive", "https:///a.tar.gz"},
        {"archive not a URL", "archive", "a.tar.gz"},
        {"length zero", "length", 0},
        {"length negative", "length", -5},
        {"length a fraction", "length", 10.5},
        {"length as text", "length", "10"},
        {"signature too short", "signature", Base64::encode(std::string(63, 'x'))},
        {"signature not Base64", "signature", std::string(88, '!')},
    };
    for (const auto& c : cases) {
        // A fresh document for each row, so one bad member never carries over into the next.
        auto document = offer();
        // Null marks a member to remove: the row tests an absent version, not a JSON null.
        if (c.value.is_null())
            document.erase(c.key);
        else
            document[c.key] = c.value;
        EXPECT_FALSE(UpdateOffer::read(document.dump())) << c.label;
    }
    // An array, text cut off inside a string and empty text each give no offer rather than an
    // exception.
    EXPECT_FALSE(UpdateOffer::read("[]"));
    EXPECT_FALSE(UpdateOffer::read("{\"build\": \"4"));
    EXPECT_FALSE(UpdateOffer::read(""));
}
