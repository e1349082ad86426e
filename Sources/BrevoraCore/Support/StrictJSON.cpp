/*
 * Checks the JSON kind before converting, so a mismatch fails as a DecodingError instead of the
 * JSON library's own exception. The readers know nothing of where a value sits: the at template in
 * the header catches their errors and adds the path.
 */
#include "BrevoraCore/Support/StrictJSON.hpp"

#include <cmath>
#include <limits>

#include "BrevoraCore/Support/JSONInteger.hpp"

namespace brevora::strict {

// Numbers appear with their value, strings only as a kind, so their text stays out of these
// messages.
std::string describe(const nlohmann::json& json) {
    switch (json.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_float: return "the number " + json.dump();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "the number " + json.dump();
    default: return "an unsupported value";
    }
}

// The leading bracket tells at to join without a dot: variants and [3] become variants[3].
std::string indexComponent(std::size_t index) {
    std::string component(1, '[');
    component += std::to_string(index);
    component += ']';
    return component;
}

int integer(const nlohmann::json& json) {
    // Booleans are not numbers here, so true is refused rather than read as 1.
    if (!json.is_number()) throw DecodingError("Expected to decode Int but found " + describe(json) + " instead");
    // A written 3.0 is a whole number; 1.5 is not, and neither is anything out of range.
    if (const auto whole = jsonWholeNumber<int>(json)) return *whole;
    throw DecodingError("Parsed JSON number <" + json.dump() + "> does not fit in Int");
}

double number(const nlohmann::json& json) {
    if (!json.is_number()) throw DecodingError("Expected to decode Double but found " + describe(json) + " instead");
    return json.get<double>();
}

bool boolean(const nlohmann::json& json) {
    if (!json.is_boolean()) throw DecodingError("Expected to decode Bool but found " + describe(json) + " instead");
    return json.get<bool>();
}

std::string string(const nlohmann::json& json) {
    if (!json.is_string()) throw DecodingError("Expected to decode String but found " + describe(json) + " instead");
    return json.get<std::string>();
}

void requireObject(const nlohmann::json& json, std::string_view typeName) {
    // Without this check, find on an array or a string would make every key look missing.
    if (!json.is_object())
        throw DecodingError("Expected to decode " + std::string(typeName) + " from an object but found " +
                            describe(json) + " instead");
}

int saturatingInt(double value, int fallback) {
    // NaN compares false with both limits and would otherwise reach the cast.
    if (std::isnan(value)) return fallback;
    // The limits come before the cast because converting a double outside int's range is
    // undefined. In between, the cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace brevora::strict
