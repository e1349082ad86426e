#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevora::unicode {

// The Unicode data the featurizer needs, from utf8proc (the hook tool must not load ICU).

// Decodes UTF-8; a byte that starts no valid sequence decodes as U+FFFD on its own.
std::vector<char32_t> decode(std::string_view text);
void appendUTF8(std::string& out, char32_t c);

bool isLetterOrNumber(char32_t c);  // general category L* or N*
bool isMark(char32_t c);            // Mn, Mc, Me
bool isWhiteSpace(char32_t c);      // Zs, Zl, Zp, U+0009...U+000D, U+0085
bool isLineBreak(char32_t c);       // U+000A...U+000D, U+0085, U+2028, U+2029
// Full lowercase mapping without context, appended as UTF-8.
void appendLowercased(std::string& out, char32_t c);

// Extended grapheme clusters of scalars[begin, end), which must start on a cluster boundary: calls
// visit(start, end) for each cluster until it returns false.
template <class Visit>
void forEachCharacter(const std::vector<char32_t>& scalars, std::size_t begin, std::size_t end, Visit visit);

bool isGraphemeBreak(char32_t before, char32_t after, std::int32_t& state);

template <class Visit>
void forEachCharacter(const std::vector<char32_t>& scalars, std::size_t begin, std::size_t end, Visit visit) {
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
