#include "BrevoraCore/Analytics/AnalyticsEnvelope.hpp"

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

void to_json(nlohmann::json& json, const AnalyticsEnvelope& envelope) {
    json = nlohmann::json::object();
    json["event"] = envelope.event;
    json["distinctID"] = envelope.distinctID;
    json["timestamp"] = envelope.timestamp;
    json["uuid"] = envelope.uuid;
    json["properties"] = envelope.properties;
}

void from_json(const nlohmann::json& json, AnalyticsEnvelope& envelope) {
    if (!json.is_object()) throw DecodingError("Expected an analytics event as a JSON object");
    if (!json.at("event").is_string()) throw DecodingError("Expected the analytics event's name as text");
    if (!json.at("properties").is_object()) throw DecodingError("Expected the analytics properties as an object");
    json.at("event").get_to(envelope.event);
    json.at("distinctID").get_to(envelope.distinctID);
    json.at("timestamp").get_to(envelope.timestamp);
    json.at("uuid").get_to(envelope.uuid);
    envelope.properties = json.at("properties").get<std::map<std::string, nlohmann::json>>();
}

} // namespace brevora
