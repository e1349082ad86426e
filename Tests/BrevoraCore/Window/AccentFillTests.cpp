/*
 * Tests how a fill colour is darkened until a white label on it is readable. Colours at or below a
 * target luminance come back unchanged; brighter ones are scaled down in linear light, which keeps
 * the ratios between channels and so the hue. Worked examples come first, then the exact
 * threshold, then a grid over the whole colour range.
 */
#include "BrevoraCore/Window/AccentFill.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace brevora;
using AccentFill::RGB;

namespace {

// White on this luminance has a contrast of 1.05 / (0.18133 + 0.05), about 4.539.
constexpr double target = 0.18133333333333335;

// The sRGB decoding curve. Channel ratios have to be compared on these linear values, since the
// encoded ones do not scale in proportion.
double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

TEST(AccentFill, DarkensLightColoursJustEnough) {
    const RGB white{1, 1, 1};
    EXPECT_EQ(white.luminance(), 1);
    EXPECT_EQ(AccentFill::whiteContrast(white), 1);
    const auto grey = AccentFill::forWhiteLabel(white);
    EXPECT_NEAR(grey.red, 0.4629, 1e-4);
    EXPECT_EQ(grey.red, grey.green);
    EXPECT_EQ(grey.green, grey.blue);
    EXPECT_NEAR(grey.luminance(), target, 1e-12);

    const RGB black{0, 0, 0};
    EXPECT_EQ(AccentFill::whiteContrast(black), 21);
    EXPECT_EQ(AccentFill::forWhiteLabel(black), black);

    const RGB yellow{1, 1, 0};
    EXPECT_NEAR(yellow.luminance(), 0.9278, 1e-12);
    EXPECT_NEAR(AccentFill::whiteContrast(yellow), 1.07, 5e-3);
    // Red and green weigh 0.2126 + 0.7152 = 0.9278. Scaling by 0.18133 / 0.9278 gives 0.1954 in
    // linear light, which encodes to 0.4794.
    const auto darkYellow = AccentFill::forWhiteLabel(yellow);
    EXPECT_NEAR(darkYellow.red, 0.4794, 1e-4);
    EXPECT_EQ(darkYellow.red, darkYellow.green);
    EXPECT_EQ(darkYellow.blue, 0);
    EXPECT_NEAR(AccentFill::whiteContrast(darkYellow), 4.539, 1e-3);
}

TEST(AccentFill, KeepsColoursAtOrBelowTheTarget) {
    const RGB atTarget{0.8, 0.30163018270523356, 0};
    ASSERT_EQ(atTarget.luminance(), target);
    EXPECT_EQ(AccentFill::forWhiteLabel(atTarget), atTarget);
    // The smallest possible step in green crosses the target, which shows that the limit itself is
    // inclusive.
    const RGB justAbove{0.8, std::nextafter(atTarget.green, 1.0), 0};
    ASSERT_GT(justAbove.luminance(), target);
    EXPECT_NE(AccentFill::forWhiteLabel(justAbove), justAbove);

    // A NaN luminance is not greater than 0.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto unchanged = AccentFill::forWhiteLabel({nan, 0.5, 0.5});
    EXPECT_TRUE(std::isnan(unchanged.red));
    EXPECT_EQ(unchanged.green, 0.5);
    EXPECT_EQ(unchanged.blue, 0.5);
}

TEST(AccentFill, EveryColourReachesTheContrastWithItsHue) {
    for (int r = 0; r <= 20; ++r) {
        for (int g = 0; g <= 20; ++g) {
            for (int b = 0; b <= 20; ++b) {
                const RGB colour{r / 20.0, g / 20.0, b / 20.0};
                const auto fill = AccentFill::forWhiteLabel(colour);
                SCOPED_TRACE(testing::Message() << colour.red << ", " << colour.green << ", " << colour.blue);
                EXPECT_GE(AccentFill::whiteContrast(fill), AccentFill::minimumContrast);
                if (colour.luminance() <= target) {
                    EXPECT_EQ(fill, colour);
                    continue;
                }
                EXPECT_NEAR(fill.luminance(), target, 1e-12);
                const double in[] = {linear(colour.red), linear(colour.green), linear(colour.blue)};
                const double out[] = {linear(fill.red), linear(fill.green), linear(fill.blue)};
                for (int i = 0; i < 3; ++i) {
                    for (int j = i + 1; j < 3; ++j) {
                        // Equal ratios written as a cross product, so a channel of zero causes no
                        // division by zero.
                        EXPECT_NEAR(out[i] * in[j], out[j] * in[i], 1e-12);
                    }
                }
            }
        }
    }
}
