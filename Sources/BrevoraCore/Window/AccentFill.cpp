#include "BrevoraCore/Window/AccentFill.hpp"

#include <cmath>

namespace brevora::AccentFill {

namespace {

// Just below the luminance at which white reaches exactly 4.5 : 1 (0.18333...), so that rounding of the
// encoded components cannot leave a darkened fill short of it.
constexpr double targetLuminance = 0.18133333333333335;

double linear(double component) {
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

double encoded(double component) {
    return component <= 0.0031308 ? 12.92 * component : 1.055 * std::pow(component, 1 / 2.4) - 0.055;
}

} // namespace

double RGB::luminance() const {
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double whiteContrast(const RGB& on) {
    return 1.05 / (on.luminance() + 0.05);
}

RGB forWhiteLabel(const RGB& colour) {
    const double luminance = colour.luminance();
    if (luminance <= targetLuminance || !(luminance > 0)) return colour;
    // Scaling the linear components alike keeps their ratios, which is the hue.
    const double scale = targetLuminance / luminance;
    return {encoded(linear(colour.red) * scale), encoded(linear(colour.green) * scale),
            encoded(linear(colour.blue) * scale)};
}

} // namespace brevora::AccentFill
