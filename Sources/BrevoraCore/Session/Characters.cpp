#include "BrevoraCore/Session/Characters.hpp"

#include <utf8proc.h>

#include "BrevoraCore/Engine/Featurizer/Unicode.hpp"

namespace brevora::unicode {

namespace {

struct Scalar {
    char32_t value;
    std::size_t length;
};

// An ill-formed byte reads as U+FFFD, one byte long.
Scalar scalarAt(std::string_view text, std::size_t at) {
    utf8proc_int32_t value = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                         static_cast<utf8proc_ssize_t>(text.size() - at), &value);
    if (length <= 0) return {0xFFFD, 1};
    return {static_cast<char32_t>(value), static_cast<std::size_t>(length)};
}

} // namespace

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    std::int32_t state = 0;
    std::size_t start = 0;
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Scalar scalar = scalarAt(text, at);
        if (at > 0 && isGraphemeBreak(previous, scalar.value, state)) {
            result.push_back(text.substr(start, at - start));
            start = at;
        }
        previous = scalar.value;
        at += scalar.length;
    }
    if (start < text.size()) result.push_back(text.substr(start));
    return result;
}

std::string_view trimmingWhiteSpace(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Scalar scalar = scalarAt(text, at);
        if (!isWhiteSpace(scalar.value)) {
            if (begin == text.size()) begin = at;
            end = at + scalar.length;
        }
        at += scalar.length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

bool startsWithWhiteSpace(std::string_view character) {
    return !character.empty() && isWhiteSpace(scalarAt(character, 0).value);
}

} // namespace brevora::unicode
