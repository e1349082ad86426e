/*
 * Decodes and encodes UTF-8 by hand and classifies single scalars, mostly by the general category
 * utf8proc gives them. Malformed input becomes U+FFFD instead of an error. Nothing is kept between
 * calls; the grapheme test leaves its state with the caller.
 */
#include "BrevoraCore/Engine/Featurizer/Unicode.hpp"

#include <utf8proc.h>

namespace brevora::unicode {

std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    // Each scalar takes at least one byte, so this is enough and the vector does not grow again.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t c = 0, min = 0;
        // The lead byte gives the length, its payload bits and the least scalar that needs that
        // length. C0, C1, F5 and above, and stray continuation bytes match no branch and leave len
        // at 0.
        if (b >= 0xC2 && b <= 0xDF) len = 2, c = b & 0x1F, min = 0x80;
        else if (b >= 0xE0 && b <= 0xEF) len = 3, c = b & 0x0F, min = 0x800;
        else if (b >= 0xF0 && b <= 0xF4) len = 4, c = b & 0x07, min = 0x10000;
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            // Six bits from each continuation byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past U+10FFFF: E0 80 AF would give 0x2F,
        // below the 0x800 that three bytes need.
        if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(c);
            i += len;
        } else {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so a valid scalar right after a broken lead is still read;
            // a lone E2 82 gives two U+FFFD.
            ++i;
        }
    }
    return out;
}

void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

static utf8proc_category_t category(char32_t c) {
    return static_cast<utf8proc_category_t>(utf8proc_category(static_cast<utf8proc_int32_t>(c)));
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
    auto cat = category(c);
    return cat == UTF8PROC_CATEGORY_MN || cat == UTF8PROC_CATEGORY_MC || cat == UTF8PROC_CATEGORY_ME;
}

// utf8proc has no White_Space property; these categories and scalars make it up exactly (isspace-style
// tests would add U+001C...U+001F).
bool isWhiteSpace(char32_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c == 0x85) return true;
    // U+0021 to U+009F holds no white space but U+0085, so the category lookup is spared.
    if (c < 0xA0) return false;
    auto cat = category(c);
    return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

void appendLowercased(std::string& out, char32_t c) {
    // The one unconditional full mapping that differs from the simple one utf8proc gives.
    if (c == 0x130) {
        // U+0130 becomes two scalars, i and a combining dot above, so the output can be longer
        // than the input: three bytes for two.
        out += 'i';
        appendUTF8(out, 0x307);
        return;
    }
    appendUTF8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
}

// Whether a break falls here can depend on earlier scalars, as with runs of flag letters. The
// state must start at 0 for each text and be passed along its adjacent pairs in order.
bool isGraphemeBreak(char32_t before, char32_t after, std::int32_t& state) {
    return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before),
                                            static_cast<utf8proc_int32_t>(after), &state);
}

} // namespace brevora::unicode
