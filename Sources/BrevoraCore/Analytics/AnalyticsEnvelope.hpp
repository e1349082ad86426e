#pragma once

#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "BrevoraCore/Analytics/AnalyticsValue.hpp"
#include "BrevoraCore/Analytics/AnalyticsWord.hpp"
#include "BrevoraCore/Support/Date.hpp"
#include "BrevoraCore/Support/UUID.hpp"

namespace brevora {

// One captured usage event as it waits in the queue file for its upload.
struct AnalyticsEnvelope {
    AnalyticsWord event;
    // Whom the event is counted for: the install ID, or a one-off random ID.
    UUID distinctID;
    Date timestamp;
    // This envelope's own identifier, new for every capture.
    UUID uuid;
    // Everything the event says, context included.
    std::map<std::string, AnalyticsValue> properties;

    friend bool operator==(const AnalyticsEnvelope&, const AnalyticsEnvelope&) = default;
};

} // namespace brevora

// The stored form: {"distinctID", "event", "properties", "timestamp", "uuid"}, UUIDs in upper case and the
// timestamp as seconds since 2001. Reading needs all five keys; a word, UUID or value of the wrong form anywhere
// throws DecodingError, which makes the whole queue file unreadable. Writing a timestamp that is not a finite
// number throws Error.
namespace nlohmann {
template <>
struct adl_serializer<brevora::AnalyticsEnvelope> {
    static void to_json(json& json, const brevora::AnalyticsEnvelope& envelope);
    static brevora::AnalyticsEnvelope from_json(const json& json);
};
} // namespace nlohmann
