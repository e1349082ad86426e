/*
 * Converts bytes to and from unpadded base64url text. Encoding turns three bytes into four
 * characters and a shorter tail into two or three; decoding reverses this through a lookup table
 * and gives up at the first character it does not know.
 */
#include "BrevoraCore/Engine/Featurizer/Base64URL.hpp"

namespace brevora {

const std::array<std::int8_t, 256>& Base64URL::values() {
    // Built once, on first use.
    static const std::array<std::int8_t, 256> table = [] {
        std::array<std::int8_t, 256> t{};
        t.fill(-1);
        for (std::size_t i = 0; i < alphabet.size(); ++i)
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
        return t;
    }();
    return table;
}

std::string Base64URL::encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds 4n/3 up: 4 bytes need 6 characters, 5 need 7.
    out.reserve((4 * bytes.size() + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // A tail is filled with zero bits: the single byte 0x4D becomes 19 and 16, "TQ".
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
    } else if (rest == 2) {
        std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64URL::decode(std::string_view text) {
    // One leftover character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    const auto& table = values();
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        // Never 1 after the length check, so each group has at least two characters.
        std::size_t k = std::min<std::size_t>(4, text.size() - i);
        std::uint32_t v[4] = {0, 0, 0, 0};
        for (std::size_t j = 0; j < k; ++j) {
            // The cast keeps bytes above 127 from becoming negative indices.
            std::int8_t value = table[static_cast<unsigned char>(text[i + j])];
            if (value < 0) return std::nullopt;
            v[j] = static_cast<std::uint32_t>(value);
        }
        // A group of k characters gives k - 1 bytes: "TQ" gives (19 << 2) | (16 >> 4) = 77, which
        // is 0x4D again.
        out.push_back(static_cast<std::uint8_t>(((v[0] << 2) | (v[1] >> 4)) & 0xFF));
        if (k >= 3) out.push_back(static_cast<std::uint8_t>(((v[1] << 4) | (v[2] >> 2)) & 0xFF));
        if (k == 4) out.push_back(static_cast<std::uint8_t>(((v[2] << 6) | v[3]) & 0xFF));
    }
    return out;
}

} // namespace brevora
