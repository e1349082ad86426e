/*
 * Turns a captured event into JSON and back through nlohmann's serializer hook. Writing copies the
 * five fields under their keys. Reading looks each key up, converts its value and puts the key's
 * path in front of a decoding error, so the message tells which value was wrong. A key beyond the
 * five is ignored.
 */
#include "BrevoraCore/Analytics/AnalyticsEnvelope.hpp"

#include <string_view>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"

namespace {

// Reads one value, putting where it is in front of its error: "properties.areas[1]: Not a closed word".
template <class Value>
Value at(std::string_view path, const nlohmann::json& json) {
    try {
        return json.get<Value>();
    } catch (const brevora::DecodingError& error) {
        // Only a DecodingError gains the path; other exceptions pass through unchanged. A message
        // that opens with an index joins the path without a second colon.
        const std::string_view inner = error.what();
        throw brevora::DecodingError(std::string(path) + (inner.starts_with('[') ? "" : ": ") + std::string(inner));
    }
}

const nlohmann::json& member(const nlohmann::json& object, const std::string& key) {
    const auto found = object.find(key);
    if (found == object.end()) throw brevora::DecodingError("Missing the key \"" + key + "\"");
    return *found;
}

} // namespace

void nlohmann::adl_serializer<brevora::AnalyticsEnvelope>::to_json(json& json,
                                                                   const brevora::AnalyticsEnvelope& envelope) {
    json = json::object();
    json["distinctID"] = envelope.distinctID;
    json["event"] = envelope.event;
    json["properties"] = envelope.properties;
    json["timestamp"] = envelope.timestamp;
    json["uuid"] = envelope.uuid;
}

brevora::AnalyticsEnvelope nlohmann::adl_serializer<brevora::AnalyticsEnvelope>::from_json(const json& json) {
    using namespace brevora;
    if (!json.is_object()) throw DecodingError("Expected an analytics event as a JSON object");
    // The initialisers follow the struct's field order and run left to right, so the first bad
    // field is the one reported. The two UUIDs have the same type, and swapping them would still
    // compile.
    AnalyticsEnvelope envelope{at<AnalyticsWord>("event", member(json, "event")),
                               at<UUID>("distinctID", member(json, "distinctID")),
                               at<Date>("timestamp", member(json, "timestamp")),
                               at<UUID>("uuid", member(json, "uuid")),
                               {}};
    const auto& properties = member(json, "properties");
    if (!properties.is_object()) throw DecodingError("properties: Expected an object");
    for (const auto& [key, value] : properties.items())
        envelope.properties.emplace(key, at<AnalyticsValue>("properties." + key, value));
    return envelope;
}
