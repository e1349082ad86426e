#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BrevoraCore/Analytics/AnalyticsWord.hpp"

namespace brevora {

// The value of one event property. Nothing else can be said: a Boolean, an integer, one word or a list of words.
struct AnalyticsValue {
    using Words = std::vector<AnalyticsWord>;

    std::variant<bool, std::int64_t, AnalyticsWord, Words> payload;

    static AnalyticsValue bool_(bool value) { return {value}; }
    static AnalyticsValue int_(std::int64_t value) { return {value}; }
    static AnalyticsValue word(AnalyticsWord value) { return {std::move(value)}; }
    static AnalyticsValue words(Words value) { return {std::move(value)}; }

    friend bool operator==(const AnalyticsValue&, const AnalyticsValue&) = default;
};

// The bare JSON value: true or false, an integer, a string or an array of strings, never an object with a case
// tag. Reading tries a Boolean, an integer, a word and a list of words in turn; anything else, a string that is
// not a closed word included, throws DecodingError.
void to_json(nlohmann::json& json, const AnalyticsValue& value);
void from_json(const nlohmann::json& json, AnalyticsValue& value);

} // namespace brevora
