#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Overlay/BalancedLines.hpp"

namespace brevora {

// Balanced line breaks of short texts, kept by text, size and width: ledes and fine print ask on every drawing,
// and a window shows only a handful of them. Over 64 entries the whole cache is dropped at once, which keeps the
// bookkeeping trivial. Main thread only.
class BalancedLineCache {
public:
    // The measure of one line in the regular font of a size.
    using Measure = std::function<BalancedLines::Width(double size)>;

    static constexpr std::size_t capacity = 64;

    explicit BalancedLineCache(Measure measure) : measure_(std::move(measure)) {}

    // One line, or two joined by a newline, each within maxWidth − 4; the text is measured as given.
    std::string balanced(std::string_view text, double size, double maxWidth);
    // As many balanced lines as the text needs within maxWidth − 4, joined by newlines: for text that is never cut.
    std::string block(std::string_view text, double size, double maxWidth);
    std::size_t count() const { return entries_.size(); }

    // "15.5|480.0|text": sizes as decimals that always show a fraction.
    static std::string key(std::string_view text, double size, double maxWidth);

private:
    std::string remembered(std::string cacheKey, const std::function<std::vector<std::string>()>& lines);

    Measure measure_;
    std::map<std::string, std::string, std::less<>> entries_;
};

namespace OnboardingLines {
// Lines measured in the onboarding's regular system font of the size.
BalancedLineCache::Measure fontMeasure();
// Through the one cache of the process, measured in the onboarding's regular system font.
std::string balanced(std::string_view text, double size, double maxWidth);
std::string block(std::string_view text, double size, double maxWidth);
} // namespace OnboardingLines

} // namespace brevora
