#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BrevoraCore/Engine/Featurizer/SparseSketch.hpp"

namespace brevora {

// A prompt's salted sketch: 1024 signed counts in -7...7, carried packed as 683 base64url characters.
struct PromptSketch {
    static constexpr std::size_t bucketCount = 1024;
    static constexpr std::size_t byteCount = 512;
    static constexpr std::size_t encodedLength = 683;
    static constexpr int limit = 7;

    std::array<std::int8_t, bucketCount> buckets{};

    PromptSketch() = default;
    // Clamps the first 1024 counts into -7...7; later counts are ignored, missing ones stay 0.
    explicit PromptSketch(std::span<const std::int64_t> counts);

    // Absent unless exactly 512 bytes without a nibble of 8.
    static std::optional<PromptSketch> fromPacked(std::span<const std::uint8_t> bytes);
    // Absent unless 683 UTF-8 bytes of base64url that unpack.
    static std::optional<PromptSketch> fromEncoded(std::string_view text);

    // Byte i holds bucket 2i in its low nibble and bucket 2i+1 in its high nibble.
    std::array<std::uint8_t, byteCount> packed() const;
    std::string encoded() const;
    SparseSketch sparse() const { return SparseSketch(buckets); }

    friend bool operator==(const PromptSketch&, const PromptSketch&) = default;
};

} // namespace brevora
