/*
 * Converts between bytes and Base64 text, three bytes to four characters, by way of a 24-bit
 * group. Decoding gives up on the first violation and returns no partial result; empty input gives
 * an empty result both ways.
 */
#include "BrevoraCore/Support/Base64.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace brevora {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    const auto at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

std::optional<std::string> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        std::array<int, 4> v{};
        int padding = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[at + i];
            // Padding counts only in the last two places of the last group; anywhere else "="
            // isn't in the alphabet and is refused below.
            if (c == '=' && last && i >= 2) {
                ++padding;
                v[i] = 0;
                continue;
            }
            // A character after a "=" is misplaced padding.
            if (padding > 0) return std::nullopt;
            v[i] = valueOf(c);
            if (v[i] < 0) return std::nullopt;
        }
        // "TQ==" gives 19 and 16, so the group is 0x4D0000 and the one byte is "M". "TR==" gives
        // 0x4D1000, whose leftover bits refuse it.
        const std::uint32_t group = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                                    (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        // Bits the padding leaves unused must be zero, so every byte string has one encoding.
        if ((padding == 1 && (group & 0xFF)) || (padding == 2 && (group & 0xFFFF))) return std::nullopt;
        bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
        if (padding < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
        if (padding < 1) bytes.push_back(static_cast<char>(group & 0xFF));
    }
    return bytes;
}

std::string Base64::encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        // Missing bytes count as zero, which keeps the unused bits zero as decode() demands.
        for (std::size_t i = 0; i < 3; ++i)
            group = (group << 8) | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        // Yields count + 1 letters: a single last byte gives two letters and two "=".
        for (std::size_t i = 0; i < 4; ++i)
            text.push_back(i <= count ? alphabet[(group >> (18 - 6 * i)) & 0x3F] : '=');
    }
    return text;
}

} // namespace brevora
