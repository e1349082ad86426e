#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora::strict {

// Logical days have no empty value, so they are read here rather than through `value`.
inline LogicalDay requiredDay(const nlohmann::json& object, std::string_view key) {
    return at(key, [&] {
        const auto it = object.find(key);
        if (it == object.end()) throw DecodingError("No value associated with key " + std::string(key));
        return logicalDayFromJSON(*it);
    });
}

inline std::optional<LogicalDay> optionalDay(const nlohmann::json& object, std::string_view key) {
    return at(key, [&]() -> std::optional<LogicalDay> {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null()) return std::nullopt;
        return logicalDayFromJSON(*it);
    });
}

// A date as seconds since the reference date.
inline Date requiredDate(const nlohmann::json& object, std::string_view key) {
    return Date{required<double>(object, key)};
}

} // namespace brevora::strict
