#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Analytics/AnalyticsEnvelope.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The upload body of one batch of queued events.
struct AnalyticsBatch {
    // {"api_key": the token, "batch": one item per envelope in the order given}, each item {"distinct_id",
    // "event", "properties", "timestamp", "uuid"}: compact UTF-8, keys sorted, "/" unescaped, UUIDs in lower
    // case. Throws Error when a timestamp has no such form or a text is not UTF-8; the caller drops that batch.
    static std::string encode(const std::vector<AnalyticsEnvelope>& envelopes, std::string_view apiKey);

    // RFC 3339 in UTC with milliseconds, "2026-01-04T09:30:00.250Z", rounded to the nearest millisecond. Throws
    // Error for a date that is not finite or lies outside the years 0000 to 9999.
    static std::string timestamp(Date date);
};

} // namespace brevora
