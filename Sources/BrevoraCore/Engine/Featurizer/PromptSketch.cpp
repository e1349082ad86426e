/*
 * Turns raw bucket counts into small signed values and carries them as text and back. Counts are
 * clamped, packed two to a byte and encoded; reading runs the same steps in reverse and gives
 * nothing at the first step that fails.
 */
#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"

#include "BrevoraCore/Engine/Featurizer/Base64URL.hpp"

namespace brevora {

PromptSketch::PromptSketch(std::span<const std::int64_t> counts) {
    std::size_t n = std::min(counts.size(), bucketCount);
    for (std::size_t i = 0; i < n; ++i) {
        std::int64_t c = counts[i];
        // Compared at 64 bits before narrowing: 300 becomes 7, where a bare cast would wrap to 44.
        buckets[i] = static_cast<std::int8_t>(c <= -limit ? -limit : c >= limit ? limit : c);
    }
}

std::optional<PromptSketch> PromptSketch::fromPacked(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != byteCount) return std::nullopt;
    PromptSketch sketch;
    // Undoes four-bit two's complement: -3 is packed as 13, and 13 - 16 is -3 again.
    auto nibble = [](unsigned n) { return static_cast<std::int8_t>(n >= 9 ? int(n) - 16 : int(n)); };
    for (std::size_t i = 0; i < byteCount; ++i) {
        unsigned low = bytes[i] & 0x0F, high = bytes[i] >> 4;
        // 8 would stand for -8, outside the range.
        if (low == 8 || high == 8) return std::nullopt;
        sketch.buckets[2 * i] = nibble(low);
        sketch.buckets[2 * i + 1] = nibble(high);
    }
    return sketch;
}

std::optional<PromptSketch> PromptSketch::fromEncoded(std::string_view text) {
    // 512 bytes are 4096 bits, which take 683 characters of six bits without padding.
    if (text.size() != encodedLength) return std::nullopt;
    auto bytes = Base64URL::decode(text);
    if (!bytes) return std::nullopt;
    return fromPacked(*bytes);
}

std::array<std::uint8_t, PromptSketch::byteCount> PromptSketch::packed() const {
    std::array<std::uint8_t, byteCount> bytes{};
    for (std::size_t i = 0; i < byteCount; ++i) {
        auto low = static_cast<std::uint8_t>(buckets[2 * i]) & 0x0F;
        auto high = (static_cast<std::uint8_t>(buckets[2 * i + 1]) << 4) & 0xF0;
        bytes[i] = static_cast<std::uint8_t>(high | low);
    }
    return bytes;
}

std::string PromptSketch::encoded() const { return Base64URL::encode(packed()); }

} // namespace brevora
