/*
 * Turns maps into JSON objects and back, with jsonKey giving the member name for a key and
 * keyFromJSON reversing it. Values go through the JSON library's conversions for their own types.
 */
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/NamedEnum.hpp"
#include "BrevoraCore/Support/StringIdentifier.hpp"

namespace brevora {

// Maps keyed by identifiers or enumerations are stored as JSON objects whose member names are the raw strings.

inline const std::string& jsonKey(const std::string& key) { return key; }
template <StringIdentifier I>
const std::string& jsonKey(const I& id) { return id.rawValue; }
template <NamedEnum E>
std::string jsonKey(E value) { return std::string(rawValue(value)); }

template <class K>
K keyFromJSON(const std::string& text) {
    // An enumeration's text is wrapped as a JSON string to pass through decodeEnum; other key
    // types are constructed from the text directly.
    if constexpr (std::is_same_v<K, std::string>) return text;
    else if constexpr (NamedEnum<K>) return decodeEnum<K>(nlohmann::json(text));
    else return K(text);
}

template <class Map>
nlohmann::json mapToJSONObject(const Map& map) {
    auto object = nlohmann::json::object();
    for (const auto& [key, value] : map) object[jsonKey(key)] = value;
    return object;
}

template <class Map>
Map mapFromJSONObject(const nlohmann::json& json) {
    // Null is refused too, so a caller with an optional map has to check for it first.
    if (!json.is_object()) throw DecodingError("Expected to decode a dictionary from an object");
    Map map;
    for (const auto& [key, value] : json.items())
        map.emplace(keyFromJSON<typename Map::key_type>(key), value.template get<typename Map::mapped_type>());
    return map;
}

} // namespace brevora
