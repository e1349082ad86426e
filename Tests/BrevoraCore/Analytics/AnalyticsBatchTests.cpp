/*
 * Checks the two written forms of an analytics envelope: the batch body that is posted, with its
 * timestamps as UTC text, and the queue file, with them as plain numbers of seconds. The tests
 * share one pair of envelopes, so the golden fixture, the stored JSON and the refusal messages
 * describe the same values, and a change to the pair has to be matched in all three. The reading
 * tests spoil one part of a good envelope or queue and expect the decoder to refuse it and the
 * store to give up the file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Analytics/AnalyticsBatch.hpp"
#include "BrevoraCore/Store/FileLayout.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

const std::string token = "phc_0123456789abcdefGHIJ";

AnalyticsWord word(const char* text) { return AnalyticsWord::constant(text); }

// Two captures of one install: every kind of value, a region, an empty list, and a timestamp with and one without
// a fraction of a second.
std::vector<AnalyticsEnvelope> twoEnvelopes() {
    const auto install = *UUID::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    return {
        {word("exercise_ended"), install, Date{789211800.25}, *UUID::fromString("0E984725-C51C-4BF4-9960-E1C80E27ABA0"),
         {{"app_version", AnalyticsValue::word(word("1.4.2"))},
          {"areas", AnalyticsValue::words({word("neck"), word("shoulders_upper_back")})},
          {"completed", AnalyticsValue::bool_(true)},
          {"region", AnalyticsValue::word(word("GB"))},
          {"seconds", AnalyticsValue::int_(45)}}},
        {word("app_active"), install, Date{789211872.0}, *UUID::fromString("A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D"),
         {{"agents", AnalyticsValue::words({})}, {"days_since", AnalyticsValue::int_(-1)}}},
    };
}

} // namespace

TEST(AnalyticsBatch, EncodesTheGoldenBody) {
    auto golden = readFile(fixturePath("Analytics/batch.json"));
    ASSERT_FALSE(golden.empty());
    // The fixture may end in a newline that the encoder does not write, so one is taken off before
    // the exact comparison.
    if (golden.back() == '\n') golden.pop_back();
    EXPECT_EQ(AnalyticsBatch::encode(twoEnvelopes(), token), golden);
}

TEST(AnalyticsBatch, EncodesNoEnvelopesAsAnEmptyBatch) {
    EXPECT_EQ(AnalyticsBatch::encode({}, token), R"({"api_key":"phc_0123456789abcdefGHIJ","batch":[]})");
}

TEST(AnalyticsBatch, WritesTimestampsInUTCRoundedToTheMillisecond) {
    // Seconds count from the start of 2001 in UTC. Rounding has to carry through every field of
    // the text: 59.9996 becomes 60.000 and prints as 00:01:00.000, and 86399.9999 moves on to the
    // next day. Negative values reach back before 2001, so -0.001 is the last millisecond of 2000.
    const struct {
        double secondsSince2001;
        const char* text;
    } cases[] = {
        {789211800.25, "2026-01-04T09:30:00.250Z"},
        {0, "2001-01-01T00:00:00.000Z"},
        {0.0004, "2001-01-01T00:00:00.000Z"},
        {0.0006, "2001-01-01T00:00:00.001Z"},
        {59.9996, "2001-01-01T00:01:00.000Z"},
        {86399.9999, "2001-01-02T00:00:00.000Z"},
        {-0.001, "2000-12-31T23:59:59.999Z"},
        {-978307200, "1970-01-01T00:00:00.000Z"},
        {730900800, "2024-02-29T12:00:00.000Z"},
        {252423993599.999, "9999-12-31T23:59:59.999Z"},
        {-63145526400, "0000-01-01T00:00:00.000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AnalyticsBatch::timestamp(Date{c.secondsSince2001}), c.text);
    }
    // The year is written with four digits, so the range runs from year 0000 to 9999. 252423993600
    // is the first second of year 10000 and -63145526400.001 lies a millisecond before year 0000.
    // Infinity and NaN have no calendar date at all.
    for (const double outside : {252423993600.0, -63145526400.001, 1e300, std::numeric_limits<double>::infinity(),
                                 std::nan("")}) {
        SCOPED_TRACE(outside);
        EXPECT_THROW((void)AnalyticsBatch::timestamp(Date{outside}), Error);
    }
    auto envelopes = twoEnvelopes();
    // One timestamp out of range makes the whole encode throw; the envelope is not left out of the
    // batch.
    envelopes[1].timestamp = Date{1e300};
    EXPECT_THROW((void)AnalyticsBatch::encode(envelopes, token), Error);
}

TEST(AnalyticsEnvelope, IsStoredWithUpperCaseUUIDsAndANumberTimestampAndReadsBackEqual) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    const auto envelopes = twoEnvelopes();
    layout.analyticsQueueStore().save(envelopes);

    const auto stored = nlohmann::json::parse(readFile(layout.analyticsQueue()));
    // nlohmann::json keeps object keys sorted, so the dump has one fixed text to compare with,
    // whatever order the file was written in.
    EXPECT_EQ(stored.at("value").at(0).dump(),
              R"({"distinctID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","event":"exercise_ended",)"
              R"("properties":{"app_version":"1.4.2","areas":["neck","shoulders_upper_back"],"completed":true,)"
              R"("region":"GB","seconds":45},"timestamp":789211800.25,"uuid":"0E984725-C51C-4BF4-9960-E1C80E27ABA0"})");
    EXPECT_EQ(layout.analyticsQueueStore().load(Date{0}), envelopes);
}

TEST(AnalyticsEnvelope, ReadingNeedsEveryKeyAndWellFormedValues) {
    const auto good = nlohmann::json(twoEnvelopes()[0]);
    const auto without = [&](const char* key) {
        auto json = good;
        json.erase(key);
        return json;
    };
    // The value is replaced inside a copy, so good stays intact for the other cases. A pointer can
    // also reach into a list: /properties/areas/1 is its second word.
    const auto with = [&](const nlohmann::json::json_pointer& pointer, nlohmann::json value) {
        auto json = good;
        json[pointer] = std::move(value);
        return json;
    };
    using pointer = nlohmann::json::json_pointer;
    // A bad value is reported with its path, list entries by an index from 0, as in
    // properties.areas[1]. A missing key is named in the message itself, with no path in front.
    const std::pair<nlohmann::json, std::string> refused[] = {
        {without("distinctID"), R"(Missing the key "distinctID")"},
        {without("event"), R"(Missing the key "event")"},
        {without("properties"), R"(Missing the key "properties")"},
        {without("timestamp"), R"(Missing the key "timestamp")"},
        {without("uuid"), R"(Missing the key "uuid")"},
        {with(pointer("/event"), "exercise ended"), "event: Not a closed word"},
        {with(pointer("/uuid"), "0E984725"), "uuid: Not a UUID: 0E984725"},
        {with(pointer("/timestamp"), "2026-01-04T09:30:00.250Z"), "timestamp: Expected a date as a number of seconds"},
        {with(pointer("/properties"), nlohmann::json::array()), "properties: Expected an object"},
        {with(pointer("/properties/region"), "G B"), "properties.region: Not a closed word"},
        {with(pointer("/properties/seconds"), 1.5), "properties.seconds: Expected a Boolean, an integer, a word or a list of words"},
        {with(pointer("/properties/areas/1"), "upper back"), "properties.areas[1]: Not a closed word"},
        {nlohmann::json::array(), "Expected an analytics event as a JSON object"},
    };
    for (const auto& [json, message] : refused) {
        SCOPED_TRACE(message);
        try {
            (void)json.get<AnalyticsEnvelope>();
            // Reached only when decoding did not throw; without it a value accepted by mistake
            // would pass unnoticed.
            ADD_FAILURE() << "Read " << json.dump();
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    EXPECT_EQ(good.get<AnalyticsEnvelope>(), twoEnvelopes()[0]);
}

TEST(AnalyticsEnvelope, OneBadEnvelopeMakesTheWholeQueueUnreadable) {
    TemporaryDirectory home;
    const FileLayout layout(home / "Brevora");
    layout.analyticsQueueStore().save(twoEnvelopes());
    auto queue = nlohmann::json(twoEnvelopes());
    // The first envelope stays good and only the second gets a word with a space, so the test
    // shows that a queue is not rescued entry by entry: load gives nothing and removes the file.
    queue[1]["properties"]["agents"] = nlohmann::json::array({"claude code"});
    // The wrapper is rebuilt by hand around the queue, so that the word is the only thing wrong
    // with the file.
    writeFile(layout.analyticsQueue(), nlohmann::json{{"schemaVersion", 1}, {"value", queue}}.dump());
    EXPECT_EQ(layout.analyticsQueueStore().load(Date{0}), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(layout.analyticsQueue()));
}
