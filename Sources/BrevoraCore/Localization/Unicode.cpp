/*
 * Decodes UTF-8 into scalars, encodes a scalar back and composes text, using utf8proc for the
 * first and last. Ill-formed input is not an error here: decoding substitutes for it and composing
 * hands it back.
 */
#include "BrevoraCore/Localization/Unicode.hpp"

#include <cstdlib>
#include <memory>
#include <utf8proc.h>

namespace brevora::unicode {

std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> result;
    // A scalar takes at least one byte, so the byte count is an upper bound.
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto remaining = static_cast<utf8proc_ssize_t>(text.size());
    while (remaining > 0) {
        utf8proc_int32_t scalar = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes, remaining, &scalar);
        // Stepping a single byte lets decoding pick up again at the next valid sequence: "a",
        // 0xFF, "b" gives three scalars with U+FFFD in the middle.
        if (length <= 0) {
            result.push_back(U'\uFFFD');
            ++bytes;
            --remaining;
            continue;
        }
        result.push_back(static_cast<char32_t>(scalar));
        bytes += length;
        remaining -= length;
    }
    return result;
}

// The lead byte carries the length and the top bits, each following byte six more bits. U+00E9
// takes two bytes: 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9.
void appendUTF8(char32_t scalar, std::string& out) {
    if (scalar < 0x80) {
        out += static_cast<char>(scalar);
    } else if (scalar < 0x800) {
        out += static_cast<char>(0xC0 | (scalar >> 6));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        out += static_cast<char>(0xE0 | (scalar >> 12));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (scalar >> 18));
        out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    }
}

std::string composed(std::string_view text) {
    utf8proc_uint8_t* result = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
        &result, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (length < 0) return std::string(text);
    // utf8proc allocates the result with malloc, so it is released with free, even if building the
    // string throws.
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(result, &std::free);
    return std::string(reinterpret_cast<const char*>(result), static_cast<std::size_t>(length));
}

} // namespace brevora::unicode
