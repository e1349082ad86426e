#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace brevora {

// JSON integers, read by one rule. Each stored format chooses its reader, and keeps the inputs it has always
// accepted: the strict one for integers that must be written as integers, the lenient one where a number
// written with a fraction that is whole (3.0) has always counted too.

// An integer written as one (3, never 3.0) that fits Integer. The parser keeps non-negative integers
// unsigned, so both kinds are read.
template <std::integral Integer = std::int64_t, class JSON = nlohmann::json>
std::optional<Integer> jsonInteger(const JSON& json) {
    if (json.is_number_unsigned()) {
        const auto value = json.template get<std::uint64_t>();
        if (!std::in_range<Integer>(value)) return std::nullopt;
        return static_cast<Integer>(value);
    }
    if (json.is_number_integer()) {
        const auto value = json.template get<std::int64_t>();
        if (!std::in_range<Integer>(value)) return std::nullopt;
        return static_cast<Integer>(value);
    }
    return std::nullopt;
}

// The same, or a number with a fraction that is whole, finite and fits Integer.
template <std::integral Integer = std::int64_t, class JSON = nlohmann::json>
std::optional<Integer> jsonWholeNumber(const JSON& json) {
    if (!json.is_number_float()) return jsonInteger<Integer>(json);
    const double real = json.template get<double>();
    // 2^63 bounds the conversion; both limits are exact doubles.
    if (!std::isfinite(real) || std::trunc(real) != real || real < -9223372036854775808.0 ||
        real >= 9223372036854775808.0)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(real);
    if (!std::in_range<Integer>(value)) return std::nullopt;
    return static_cast<Integer>(value);
}

} // namespace brevora
