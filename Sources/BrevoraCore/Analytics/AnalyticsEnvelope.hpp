#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Date.hpp"
#include "BrevoraCore/Support/UUID.hpp"

namespace brevora {

// One queued usage event, as kept in the analytics queue file.
struct AnalyticsEnvelope {
    std::string event;
    UUID distinctID;
    Date timestamp;
    UUID uuid;
    // Property values stay in their JSON form (text, number, Boolean) until the analytics vocabulary types them.
    std::map<std::string, nlohmann::json> properties;

    friend bool operator==(const AnalyticsEnvelope&, const AnalyticsEnvelope&) = default;
};

// A JSON object with the keys "event", "distinctID", "timestamp", "uuid" and "properties".
void to_json(nlohmann::json& json, const AnalyticsEnvelope& envelope);
void from_json(const nlohmann::json& json, AnalyticsEnvelope& envelope);

} // namespace brevora
