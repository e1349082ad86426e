#pragma once

namespace brevora {

// The fill of a selected chip under a white label: the user's accent colour, darkened just enough for the
// label to stay readable (the WCAG 2 contrast for normal text) with the accent's hue kept.
namespace AccentFill {

// Gamma-encoded sRGB components, 0...1.
struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;

    // Relative luminance, 0 (black) to 1 (white).
    double luminance() const;

    friend bool operator==(const RGB&, const RGB&) = default;
};

inline constexpr double minimumContrast = 4.5;

double whiteContrast(const RGB& on);
RGB forWhiteLabel(const RGB& colour);

} // namespace AccentFill

} // namespace brevora
