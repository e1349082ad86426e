#include <QImage>
#include <gtest/gtest.h>

#include "Brevora/Widgets/Tint.hpp"

namespace brevora {
namespace {

// The tint keeps the mask's coverage and none of its colours, at the mask's pixels and pixel ratio.
TEST(Tint, TakesTheColourWhereverTheMaskCovers) {
    QImage mask(3, 1, QImage::Format_ARGB32);
    mask.setDevicePixelRatio(2);
    mask.setPixelColor(0, 0, QColor(255, 0, 0));
    mask.setPixelColor(1, 0, QColor(0, 0, 255, 128));
    mask.setPixelColor(2, 0, Qt::transparent);
    const QColor colour(40, 200, 90);
    const QImage tinted = Tint::tinted(mask, colour);
    ASSERT_EQ(tinted.size(), mask.size());
    EXPECT_EQ(tinted.devicePixelRatio(), 2);
    const struct {
        int x;
        int alpha;
    } cases[] = {{0, 255}, {1, 128}, {2, 0}};
    for (const auto& c : cases) {
        const QColor pixel = tinted.pixelColor(c.x, 0);
        EXPECT_NEAR(pixel.alpha(), c.alpha, 1) << c.x;
        if (c.alpha == 0) continue;
        EXPECT_NEAR(pixel.red(), colour.red(), 2) << c.x;
        EXPECT_NEAR(pixel.green(), colour.green(), 2) << c.x;
        EXPECT_NEAR(pixel.blue(), colour.blue(), 2) << c.x;
    }
}

} // namespace
} // namespace brevora
