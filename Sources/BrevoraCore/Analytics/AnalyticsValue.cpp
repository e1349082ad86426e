/*
 * Converts an event property between its variant and bare JSON, with no tag for the type, so
 * reading picks the alternative from the JSON type alone.
 */
#include "BrevoraCore/Analytics/AnalyticsValue.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"

namespace brevora {

void to_json(nlohmann::json& json, const AnalyticsValue& value) {
    std::visit([&](const auto& payload) { json = payload; }, value.payload);
}

// Assigns only after a successful read, so a throw leaves the caller's value as it was.
void from_json(const nlohmann::json& json, AnalyticsValue& value) {
    if (json.is_boolean()) {
        value = AnalyticsValue::bool_(json.get<bool>());
    } else if (const auto integer = jsonInteger(json)) {
        value = AnalyticsValue::int_(*integer);
    } else if (json.is_string()) {
        value = AnalyticsValue::word(json.get<AnalyticsWord>());
    } else if (json.is_array()) {
        AnalyticsValue::Words words;
        words.reserve(json.size());
        for (std::size_t index = 0; index < json.size(); ++index) {
            try {
                words.push_back(json[index].get<AnalyticsWord>());
            } catch (const DecodingError& error) {
                // Puts the position before the reason: in ["a", "b c"] the space makes the second
                // word fail, and the message begins with "[1]: ".
                throw DecodingError("[" + std::to_string(index) + "]: " + error.what());
            }
        }
        value = AnalyticsValue::words(std::move(words));
    } else {
        throw DecodingError("Expected a Boolean, an integer, a word or a list of words");
    }
}

} // namespace brevora
