#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"

namespace brevora {

// What the hook tool tells the application about one prompt: counts, flags and a salted sketch, never text.
struct PromptFeatures {
    std::int64_t w = 0;  // approximate word count, 0...10000
    std::int64_t l = 0;  // non-blank lines, 0...999
    bool q = false;      // ends as a question
    bool s = false;      // starts with "/"
    std::string v;       // the sketch as 683 base64url characters

    std::optional<PromptSketch> sketch() const { return PromptSketch::fromEncoded(v); }

    friend bool operator==(const PromptFeatures&, const PromptFeatures&) = default;
};

// Written with the keys in the order w, l, q, s, v; reading needs all five, typed, and checks no range.
void to_json(nlohmann::json& json, const PromptFeatures& features);
void from_json(const nlohmann::json& json, PromptFeatures& features);

} // namespace brevora
