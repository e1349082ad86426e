/*
 * Answers character questions from utf8proc's tables and walks UTF-8 with the header's inline
 * decoders. Classification and lowercasing work on single scalars, composition on whole text, and
 * grapheme breaks on neighbouring pairs with state the caller carries along.
 */
#include "BrevoraCore/Support/Unicode.hpp"

#include <cstdlib>
#include <memory>

#include <utf8proc.h>

namespace brevora::unicode {

namespace {

utf8proc_category_t category(char32_t c) {
    return static_cast<utf8proc_category_t>(utf8proc_category(static_cast<utf8proc_int32_t>(c)));
}

} // namespace

std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> result;
    // A scalar takes at least one byte, so the byte count is an upper bound and the vector never
    // regrows.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto decoded = decodeScalar(text, i);
        result.push_back(decoded.scalar);
        // An ill-formed byte decodes with length 1, so the loop always advances.
        i += decoded.length;
    }
    return result;
}

bool isWellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Uses sequenceLength directly because decodeScalar would hide an error: a genuine U+FFFD
        // in the text and a bad byte give the same scalar.
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

bool isLetterOrNumber(char32_t c) {
    switch (category(c)) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
        return true;
    default:
        return false;
    }
}

bool isMark(char32_t c) {
    const auto cat = category(c);
    return cat == UTF8PROC_CATEGORY_MN || cat == UTF8PROC_CATEGORY_MC || cat == UTF8PROC_CATEGORY_ME;
}

// utf8proc has no White_Space property; these categories and scalars make it up exactly (isspace-style
// tests would add U+001C...U+001F).
bool isWhiteSpace(char32_t c) {
    // Tab and the line breaks are control characters by category, so the separator test below
    // would miss them.
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c == 0x85) return true;
    if (c < 0xA0) return false;
    const auto cat = category(c);
    return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

void appendLowercased(std::string& out, char32_t c) {
    // The one unconditional full mapping that differs from the simple one utf8proc gives.
    if (c == 0x130) {
        out += 'i';
        // U+0307 is the combining dot above, so one scalar becomes two.
        appendUTF8(out, 0x307);
        return;
    }
    appendUTF8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
}

bool hasLowercase(char32_t c) {
    const auto scalar = static_cast<utf8proc_int32_t>(c);
    return c == 0x130 || utf8proc_tolower(scalar) != scalar;
}

std::string composed(std::string_view text) {
    utf8proc_uint8_t* result = nullptr;
    // The length is passed explicitly, so a zero byte inside the text does not end it. utf8proc
    // allocates the result with malloc, hence the free below.
    const utf8proc_ssize_t length = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
        &result, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // A negative length is an error code, and no buffer is handed over to free.
    if (length < 0) return std::string(text);
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(result, &std::free);
    return std::string(reinterpret_cast<const char*>(result), static_cast<std::size_t>(length));
}

bool isGraphemeBreak(char32_t before, char32_t after, std::int32_t& state) {
    // Whether a pair breaks can depend on earlier scalars, as with flags built from regional
    // indicators, so one run must keep the same state, starting at 0, and visit its pairs in
    // order.
    return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before),
                                            static_cast<utf8proc_int32_t>(after), &state);
}

} // namespace brevora::unicode
