#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"

namespace brevora::json_values {

// Typed reads of stored members for the engine's records: a missing or mistyped value is a DecodingError,
// an optional member may also be null.

template <class J>
const J& required(const J& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end()) throw DecodingError("No value associated with key \"" + std::string(key) + "\"");
    return *it;
}

template <class J>
const J* optional(const J& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

inline DecodingError typeMismatch(std::string_view key, std::string_view expected) {
    return DecodingError("Expected to decode " + std::string(expected) + " for key \"" + std::string(key) + "\"");
}

// A whole number: an integer, or a number without fraction that fits in 64 bits.
template <class J>
std::int64_t integer(const J& value, std::string_view key) {
    if (const auto whole = jsonWholeNumber<std::int64_t>(value)) return *whole;
    throw typeMismatch(key, "Int64");
}

template <class J>
double number(const J& value, std::string_view key) {
    if (!value.is_number()) throw typeMismatch(key, "Double");
    return value.template get<double>();
}

template <class J>
bool boolean(const J& value, std::string_view key) {
    if (!value.is_boolean()) throw typeMismatch(key, "Bool");
    return value.template get<bool>();
}

template <class J>
const std::string& string(const J& value, std::string_view key) {
    if (!value.is_string()) throw typeMismatch(key, "String");
    return value.template get_ref<const std::string&>();
}

template <class J>
void requireObject(const J& value, std::string_view what) {
    if (!value.is_object()) throw DecodingError("Expected to decode " + std::string(what) + " from an object");
}

} // namespace brevora::json_values
