/*
 * Cuts UTF-8 text at the borders of what a reader sees as characters, and trims white space,
 * decoding one scalar at a time. The returned views point into the caller's text, which must
 * outlive them.
 */
#include "BrevoraCore/Session/Characters.hpp"

#include "BrevoraCore/Support/Unicode.hpp"

namespace brevora::unicode {

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    std::int32_t state = 0;
    std::size_t start = 0;
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const DecodedScalar scalar = decodeScalar(text, at);
        // The first scalar has no predecessor to compare with. For "e", a combining accent and
        // "x", the only break is before "x", so the accent stays with its letter.
        if (at > 0 && isGraphemeBreak(previous, scalar.scalar, state)) {
            result.push_back(text.substr(start, at - start));
            start = at;
        }
        previous = scalar.scalar;
        at += scalar.length;
    }
    // The loop stores a character only when the next one begins, so the last is added here.
    if (start < text.size()) result.push_back(text.substr(start));
    return result;
}

std::string_view trimmingWhiteSpace(std::string_view text) {
    // These starting values mean that nothing was found, so text of white space alone gives an
    // empty view. For " a b " they end as 1 and 4, which keeps the inner space.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const DecodedScalar scalar = decodeScalar(text, at);
        if (!isWhiteSpace(scalar.scalar)) {
            if (begin == text.size()) begin = at;
            end = at + scalar.length;
        }
        at += scalar.length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

bool startsWithWhiteSpace(std::string_view character) {
    return !character.empty() && isWhiteSpace(decodeScalar(character, 0).scalar);
}

} // namespace brevora::unicode
