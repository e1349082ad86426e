/*
 * Lays out pills and an optional cancel button around a centre at 0. The constructor sums the
 * whole row first, then walks from its left edge, so every centre depends on the final width. The
 * hash covers the same fields that equality compares.
 */
#include "BrevoraCore/Overlay/ChoiceRowLayout.hpp"

#include <numeric>

namespace brevora {

ChoiceRowLayout::ChoiceRowLayout(const std::vector<double>& labelWidths, bool cancel) {
    pillWidths.reserve(labelWidths.size());
    for (const double label : labelWidths)
        pillWidths.push_back(label + 2 * pillPadding);
    // Without pills, size() - 1 would wrap round to a huge unsigned number.
    const double gaps = pillWidths.empty() ? 0 : pillGap * static_cast<double>(pillWidths.size() - 1);
    width = std::accumulate(pillWidths.begin(), pillWidths.end(), 0.0) + gaps +
            (cancel ? buttonGap + buttonSize : 0);
    // Labels of 40 and 60 with cancel give pills of 76 and 96, width 234, centres -79 and 17, and
    // cancel at 99.
    double x = -width / 2;
    pillCenters.reserve(pillWidths.size());
    for (const double pill : pillWidths) {
        pillCenters.push_back(x + pill / 2);
        x += pill + pillGap;
    }
    if (cancel) cancelCenter = width / 2 - buttonSize / 2;
}

bool ChoiceRowLayout::fits(double screenWidth, double margin) const {
    return screenWidth >= width + 2 * margin;
}

} // namespace brevora

std::size_t
std::hash<brevora::ChoiceRowLayout>::operator()(const brevora::ChoiceRowLayout& layout) const noexcept {
    const std::hash<double> hashDouble;
    std::size_t seed = hashDouble(layout.width);
    const auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    for (const double pill : layout.pillWidths)
        combine(hashDouble(pill));
    for (const double center : layout.pillCenters)
        combine(hashDouble(center));
    combine(layout.cancelCenter ? hashDouble(*layout.cancelCenter) : 0);
    return seed;
}
