/*
 * Breaks short texts into balanced lines and remembers the joined result. A call builds a key from
 * its arguments, looks it up, and only on a miss measures the text and runs the breaking. The
 * process-wide functions at the end share one cache, made on first use with the onboarding font as
 * its measure.
 */
#include "Brevora/Onboarding/Controls/OnboardingLines.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include <QFontMetricsF>

#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {

namespace {

std::string decimal(double value) {
    // Handled first, or infinite and undefined values would gain a ".0" below.
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // 480 prints as "480" and becomes "480.0"; 1e+30 has its exponent and stays as it is.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

} // namespace

// The text goes last, so a bar inside it cannot be taken for a divider between the numbers.
std::string BalancedLineCache::key(std::string_view text, double size, double maxWidth) {
    std::string result = decimal(size);
    result += '|';
    result += decimal(maxWidth);
    result += '|';
    result += text;
    return result;
}

std::string BalancedLineCache::balanced(std::string_view text, double size, double maxWidth) {
    return remembered(key(text, size, maxWidth),
                      [&] { return BalancedLines::lines(text, maxWidth - 4, true, measure_(size)); });
}

std::string BalancedLineCache::block(std::string_view text, double size, double maxWidth) {
    // The prefix keeps a block apart from a balanced result of the same text, size and width.
    return remembered("block|" + key(text, size, maxWidth),
                      [&] { return BalancedLines::block(text, maxWidth - 4, true, measure_(size)); });
}

std::string BalancedLineCache::remembered(std::string cacheKey,
                                          const std::function<std::vector<std::string>()>& made) {
    if (const auto found = entries_.find(cacheKey); found != entries_.end()) return found->second;

    const std::vector<std::string> lines = made();
    std::string joined;
    for (const auto& line : lines) {
        if (!joined.empty()) joined += '\n';
        joined += line;
    }
    // Tested before the insert, so the map can hold 65: the next new key finds 65 over 64, empties
    // it and stands alone.
    if (entries_.size() > capacity) entries_.clear();
    entries_.emplace(std::move(cacheKey), joined);
    return joined;
}

BalancedLineCache::Measure OnboardingLines::fontMeasure() {
    return [](double size) -> BalancedLines::Width {
        // One font for every line of the call.
        return [metrics = QFontMetricsF(OnboardingStyle::font(size))](std::string_view line) {
            return metrics.horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))) /
                   OnboardingStyle::fontScale;
        };
    };
}

namespace {

BalancedLineCache& sharedLineCache() {
    static BalancedLineCache shared(OnboardingLines::fontMeasure());
    return shared;
}

} // namespace

std::string OnboardingLines::balanced(std::string_view text, double size, double maxWidth) {
    return sharedLineCache().balanced(text, size, maxWidth);
}

std::string OnboardingLines::block(std::string_view text, double size, double maxWidth) {
    return sharedLineCache().block(text, size, maxWidth);
}

} // namespace brevora
