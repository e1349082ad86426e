/*
 * Builds the JSON body of one upload from queued envelopes. Encoding makes one array item per
 * envelope, formats each date through the timestamp method, then wraps the array with the key and
 * serialises the whole. One unwritable date or text throws for the entire batch, so a partial body
 * is never returned.
 */
#include "BrevoraCore/Analytics/AnalyticsBatch.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {

constexpr std::int64_t millisecondsPerDay = 86'400'000;
constexpr std::int64_t referenceFromUnixEpochMilliseconds = 978'307'200'000;
// 0000-01-01T00:00:00.000Z and 9999-12-31T23:59:59.999Z, in milliseconds since 1970.
constexpr std::int64_t earliestWritable = -62'167'219'200'000;
constexpr std::int64_t latestWritable = 253'402'300'799'999;

// Changes only A to Z, so bytes of other characters pass through whatever the locale.
std::string lowercased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

std::string AnalyticsBatch::timestamp(Date date) {
    // Rounding the whole count before it is split keeps ".1000Z" from ever being written.
    const double milliseconds = date.secondsSinceReference * 1000.0;
    // This coarse bound comes first because llround has no defined result for NaN, infinity or
    // values beyond 64 bits; it also keeps the addition below from overflowing.
    if (!std::isfinite(milliseconds) || std::abs(milliseconds) > 1e15)
        throw Error("An analytics timestamp outside the years 0000 to 9999 cannot be sent");
    const std::int64_t sinceUnixEpoch = std::llround(milliseconds) + referenceFromUnixEpochMilliseconds;
    if (sinceUnixEpoch < earliestWritable || sinceUnixEpoch > latestWritable)
        throw Error("An analytics timestamp outside the years 0000 to 9999 cannot be sent");

    std::int64_t day = sinceUnixEpoch / millisecondsPerDay;
    std::int64_t ofDay = sinceUnixEpoch % millisecondsPerDay;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives day 0 and
    // remainder -1, which becomes day -1 and 86,399,999, written as 1969-12-31T23:59:59.999Z.
    if (ofDay < 0) {
        ofDay += millisecondsPerDay;
        --day;
    }
    const std::chrono::year_month_day civil{std::chrono::sys_days{std::chrono::days{day}}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(civil.year()),
                  static_cast<unsigned>(civil.month()), static_cast<unsigned>(civil.day()),
                  static_cast<int>(ofDay / 3'600'000), static_cast<int>(ofDay / 60'000 % 60),
                  static_cast<int>(ofDay / 1000 % 60), static_cast<int>(ofDay % 1000));
    return text;
}

std::string AnalyticsBatch::encode(const std::vector<AnalyticsEnvelope>& envelopes, std::string_view apiKey) {
    auto batch = nlohmann::json::array();
    for (const auto& envelope : envelopes) {
        batch.push_back({
            {"distinct_id", lowercased(envelope.distinctID.uuidString())},
            {"event", envelope.event},
            {"properties", envelope.properties},
            {"timestamp", timestamp(envelope.timestamp)},
            {"uuid", lowercased(envelope.uuid.uuidString())},
        });
    }
    const nlohmann::json body{{"api_key", std::string(apiKey)}, {"batch", std::move(batch)}};
    // Serialising is where the library checks UTF-8; its exception becomes Error, the type
    // timestamp also throws, so callers handle one kind.
    try {
        return body.dump();
    } catch (const nlohmann::json::exception& error) {
        throw Error(std::string("Couldn't encode the analytics batch: ") + error.what());
    }
}

} // namespace brevora
