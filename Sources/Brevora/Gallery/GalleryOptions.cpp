#include "Brevora/Gallery/GalleryOptions.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace brevora::GalleryOptions {

namespace {

std::vector<std::string_view> pieces(std::string_view value, char separator) {
    std::vector<std::string_view> result;
    std::size_t begin = 0;
    while (begin <= value.size()) {
        std::size_t end = value.find(separator, begin);
        if (end == std::string_view::npos) end = value.size();
        if (end > begin) result.push_back(value.substr(begin, end - begin));
        begin = end + 1;
    }
    return result;
}

// The whole text as a number, independent of the process locale: an optional sign, then digits with a point and
// an exponent, or "inf" and "nan". No space around it.
template <class Number>
std::optional<Number> number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Magnitudes are read unsigned, so the most negative integer is out of reach, as no count needs it.
    return negative ? -value : value;
}

} // namespace

std::optional<std::int64_t> wholeMilliseconds(double seconds, bool truncate) {
    const double milliseconds = seconds * 1000;
    const double whole = truncate ? std::trunc(milliseconds) : std::round(milliseconds);
    // 2^63 itself is one past the largest value; every double below it converts exactly.
    if (!std::isfinite(whole) || whole >= 9223372036854775808.0 || whole < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

double scale(const std::optional<std::string>& value, double largestPointSide) {
    if (!value) return 1;
    const auto parsed = number<double>(*value);
    if (!parsed || !std::isfinite(*parsed) || !(*parsed > 0) || *parsed * largestPointSide > largestSide) return 1;
    return *parsed;
}

std::vector<std::string> states(std::string_view value) {
    std::vector<std::string> result;
    for (const auto piece : pieces(value, ';')) result.emplace_back(piece);
    return result;
}

State state(std::string_view text) {
    const auto parts = pieces(text, ':');
    State result;
    if (!parts.empty()) result.name = std::string(parts[0]);
    if (parts.size() > 1) {
        if (const auto seconds = number<double>(parts[1]))
            result.extraMilliseconds = wholeMilliseconds(*seconds, true).value_or(0);
    }
    return result;
}

Size size(std::string_view value) {
    std::vector<double> numbers;
    for (const auto piece : pieces(value, 'x')) {
        const auto side = number<double>(piece);
        if (side && std::isfinite(*side) && *side > 0 && *side <= largestSide) numbers.push_back(*side);
    }
    if (numbers.empty()) return {};
    return {numbers.front(), numbers.back()};
}

int count(const std::optional<std::string>& value) {
    if (!value) return defaultCount;
    return number<int>(*value).value_or(defaultCount);
}

std::string outputPath(const std::string& output, std::size_t index, std::size_t total) {
    if (total == 1) return output;
    std::filesystem::path path(output);
    path.replace_extension();
    return path.string() + "." + std::to_string(index) + ".png";
}

} // namespace brevora::GalleryOptions
