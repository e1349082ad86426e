#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace brevora {

// Where the overlay's choice pills and their cancel button sit, from the measured widths of the pills'
// labels; its constants are the sizes the done row's controls draw at. Lengths in points, centres measured
// from the centre of the row.
struct ChoiceRowLayout {
    static constexpr double doneWidth = 176;
    static constexpr double doneHeight = 52;
    static constexpr double pillHeight = 40;
    static constexpr double pillPadding = 18;
    static constexpr double pillGap = 10;
    static constexpr double buttonSize = 36;
    static constexpr double buttonGap = 16;
    static constexpr double narrowestScreenWidth = 1280;
    // The More button beside the done pill, from the done pill's centre.
    static constexpr double moreCenter = doneWidth / 2 + buttonGap + buttonSize / 2;

    std::vector<double> pillWidths;
    std::vector<double> pillCenters;
    // Absent when the row has no cancel button.
    std::optional<double> cancelCenter;
    double width = 0;

    // The pills start at the row's left edge; a cancel button closes the row on the right.
    ChoiceRowLayout(const std::vector<double>& labelWidths, bool cancel);

    bool fits(double screenWidth, double margin) const;

    friend bool operator==(const ChoiceRowLayout&, const ChoiceRowLayout&) = default;
};

} // namespace brevora

template <> struct std::hash<brevora::ChoiceRowLayout> {
    std::size_t operator()(const brevora::ChoiceRowLayout& layout) const noexcept;
};
