#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 and the Unicode data the core needs, in one place. The data comes from utf8proc: the hook tool must
// not load ICU.
//
// Ill-formed UTF-8 is never an error: each byte that starts no well-formed sequence reads as U+FFFD on its
// own, and the next byte is read afresh.
namespace brevora::unicode {

// The length of the well-formed sequence that starts at text[i] (i < text.size()), or 0.
inline std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

struct DecodedScalar {
    char32_t scalar;
    std::size_t length; // in bytes
};

// The scalar that starts at text[i] (i < text.size()).
inline DecodedScalar decodeScalar(std::string_view text, std::size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    switch (sequenceLength(text, i)) {
    case 1: return {p[0], 1};
    case 2: return {(char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F), 2};
    case 3: return {(char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F), 3};
    case 4:
        return {(char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
                    (p[3] & 0x3F),
                4};
    default: return {0xFFFD, 1};
    }
}

std::vector<char32_t> scalars(std::string_view text);
bool isWellFormed(std::string_view text);

inline void appendUTF8(std::string& out, char32_t scalar) {
    char bytes[4];
    std::size_t count;
    if (scalar < 0x80) {
        bytes[0] = static_cast<char>(scalar);
        count = 1;
    } else if (scalar < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (scalar >> 6));
        bytes[1] = static_cast<char>(0x80 | (scalar & 0x3F));
        count = 2;
    } else if (scalar < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (scalar >> 12));
        bytes[1] = static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (scalar & 0x3F));
        count = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (scalar >> 18));
        bytes[1] = static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (scalar & 0x3F));
        count = 4;
    }
    out.append(bytes, count);
}

// The longest prefix of at most `maximum` bytes that does not cut a sequence: the cut steps back over
// continuation bytes.
inline std::string_view prefix(std::string_view text, std::size_t maximum) {
    if (text.size() <= maximum) return text;
    std::size_t cut = maximum;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

bool isLetterOrNumber(char32_t c); // general category L* or N*
bool isMark(char32_t c);           // Mn, Mc, Me
bool isWhiteSpace(char32_t c);     // Zs, Zl, Zp, U+0009...U+000D, U+0085
inline bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}
// Full lowercase mapping without context, appended as UTF-8.
void appendLowercased(std::string& out, char32_t c);
// Whether that mapping changes the scalar.
bool hasLowercase(char32_t c);
// Canonical composition (NFC); ill-formed text comes back unchanged.
std::string composed(std::string_view text);

// Extended grapheme clusters of scalars[begin, end), which must start on a cluster boundary: calls
// visit(start, end) for each cluster until it returns false.
template <class Visit>
void forEachCharacter(std::span<const char32_t> scalars, std::size_t begin, std::size_t end, Visit visit);

bool isGraphemeBreak(char32_t before, char32_t after, std::int32_t& state);

template <class Visit>
void forEachCharacter(std::span<const char32_t> scalars, std::size_t begin, std::size_t end, Visit visit) {
    if (begin >= end) return;
    std::int32_t state = 0;
    std::size_t start = begin;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (isGraphemeBreak(scalars[i - 1], scalars[i], state)) {
            if (!visit(start, i)) return;
            start = i;
        }
    }
    visit(start, end);
}

} // namespace brevora::unicode
