#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace brevora {

// The value of a JSON integer that fits a signed 64-bit integer; absent for anything else (floats included).
// The parser keeps non-negative integers unsigned, so both kinds are read here.
inline std::optional<std::int64_t> jsonInt64(const nlohmann::json& json) {
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (json.is_number_integer()) return json.get<std::int64_t>();
    return std::nullopt;
}

} // namespace brevora
