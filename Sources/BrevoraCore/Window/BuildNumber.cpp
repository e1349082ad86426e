/*
 * Reads a dotted build text into a list of whole numbers, and orders two such lists. Parsing trims
 * blanks, reads piece by piece and then drops trailing zeros, so the defaulted equality on the
 * lists agrees with the ordering, which pads the shorter list with zeros.
 */
#include "BrevoraCore/Window/BuildNumber.hpp"

#include <algorithm>
#include <limits>

namespace brevora {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Digits only: no sign and no blanks, which the standard library's number readers would take.
std::optional<std::int64_t> wholeNumber(std::string_view piece) {
    if (piece.empty()) return std::nullopt;
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Checked before multiplying, since signed overflow is undefined: after 922337203685477580
        // a 7 still fits, as it gives the largest value, but an 8 is refused.
        if (value > (largest - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

std::optional<BuildNumber> BuildNumber::parse(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    std::vector<std::int64_t> parts;
    for (;;) {
        const auto dot = text.find('.');
        // Without a further dot `dot` is npos and the piece is all that remains. An empty piece,
        // as in "1..2" or "1.", makes the whole text no build.
        const auto value = wholeNumber(text.substr(0, dot));
        if (!value) return std::nullopt;
        parts.push_back(*value);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    while (parts.size() > 1 && parts.back() == 0) parts.pop_back();
    return BuildNumber(std::move(parts));
}

std::string BuildNumber::description() const {
    std::string text;
    for (const auto part : parts_) {
        if (!text.empty()) text += '.';
        text += std::to_string(part);
    }
    return text;
}

std::strong_ordering operator<=>(const BuildNumber& a, const BuildNumber& b) {
    const auto count = std::max(a.parts_.size(), b.parts_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t left = i < a.parts_.size() ? a.parts_[i] : 0;
        const std::int64_t right = i < b.parts_.size() ? b.parts_[i] : 0;
        if (left != right) return left <=> right;
    }
    return std::strong_ordering::equal;
}

} // namespace brevora
