/*
 * Checks the measurements and painting that the overlay's controls and backdrop rest on. The label
 * and cue metrics are given made-up measuring functions where rounding and caching matter, and the
 * real cue font where line breaks do. The focus ring and the backdrop are painted into images and
 * sampled at chosen points, since their geometry and opacity show in the pixels.
 */
#include <string>

#include <QPainter>
#include <gtest/gtest.h>

#include "Brevora/Widgets/DesktopSettings.hpp"
#include "Brevora/Overlay/Backdrop.hpp"
#include "Brevora/Overlay/OverlayCueMetrics.hpp"
#include "Brevora/Widgets/FocusRing.hpp"
#include "Brevora/Overlay/OverlayPillMetrics.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"
#include "Tests/Support/Qt/RenderedImage.hpp"

namespace brevora {
namespace {

using testing::colorAt;
using testing::renderImage;

TEST(OverlayMetricsTests, PillWidthsRoundUpAndAddOnePoint) {
    int measured = 0;
    OverlayPillMetrics metrics([&](const std::string& label) {
        ++measured;
        return label == "wide" ? 41.2 : 40.0;
    });
    // 41.2 rounds up to 42 and gains one point, which makes 43; 40 is whole already and becomes
    // 41.
    EXPECT_DOUBLE_EQ(metrics.labelWidth("wide"), 43);
    EXPECT_DOUBLE_EQ(metrics.labelWidth("even"), 41);
    // The layout asks for the same two labels again, so the count stays at two only if their
    // widths were remembered.
    const ChoiceRowLayout layout = metrics.layout({"wide", "even"}, false);
    EXPECT_EQ(layout, ChoiceRowLayout({43, 41}, false));
    EXPECT_EQ(measured, 2) << "each label is measured once";
}

TEST(OverlayMetricsTests, TheCueCacheIsEmptiedWholeAtItsSixtySixthCue) {
    OverlayCueMetrics metrics([](std::string_view text) { return 8.0 * double(text.size()); });
    // Cues 0 to 64 are 65 different texts, which the cache still holds together.
    for (int i = 0; i < 65; ++i) metrics.lines("cue " + std::to_string(i));
    EXPECT_EQ(metrics.remembered(), 65u);
    metrics.lines("cue 3");
    EXPECT_EQ(metrics.remembered(), 65u) << "a remembered cue is not stored again";
    // The 66th different cue empties the cache and is then stored itself, which leaves one.
    metrics.lines("cue 65");
    EXPECT_EQ(metrics.remembered(), 1u);
}

TEST(OverlayMetricsTests, CuesBreakAtTheCueWidthInTheCueFont) {
    OverlayCueMetrics& metrics = OverlayCueMetrics::shared();
    EXPECT_EQ(metrics.lines("Roll your shoulders").size(), 1u);
    EXPECT_EQ(metrics.lines("Roll your shoulders back slowly, five times, then let your arms hang loose and breathe")
                  .size(),
              2u);
    EXPECT_GT(metrics.width("Roll"), metrics.width("Ro"));
}

TEST(OverlayMetricsTests, TheFocusRingOfA44PointCircleReaches54PointsWithItsLineInside) {
    // At a ratio of 2 a pixel is half a point wide, so 4.75 and 5.25 are the middles of the two
    // pixels on either side of the ring's outer edge at 5.
    const QImage image = renderImage({64, 64}, 2, [](QPainter& painter) {
        FocusRing::paint(painter, RoundedShape::circle(QRectF(10, 10, 44, 44)));
    });
    // Along the middle row: the ring spans 5 to 59, its line from 5 to 7 and from 57 to 59.
    EXPECT_EQ(colorAt(image, 4.75, 32).alpha(), 0);
    EXPECT_GT(colorAt(image, 5.25, 32).alpha(), 200);
    EXPECT_GT(colorAt(image, 6.75, 32).alpha(), 200);
    EXPECT_EQ(colorAt(image, 7.5, 32).alpha(), 0);
    EXPECT_GT(colorAt(image, 58.75, 32).alpha(), 200);
    EXPECT_EQ(colorAt(image, 59.25, 32).alpha(), 0);
    // The ring leaves the control's own area unpainted.
    EXPECT_EQ(colorAt(image, 32, 32).alpha(), 0);
}

TEST(OverlayMetricsTests, APressedControlShrinksOnlyWhenItsStyleIsOn) {
    EXPECT_DOUBLE_EQ(OverlayPressStyle::scale(true, true), 0.96);
    EXPECT_DOUBLE_EQ(OverlayPressStyle::scale(true, false), 1);
    EXPECT_DOUBLE_EQ(OverlayPressStyle::scale(false, true), 1);
}

// With no look given, the desktop's settings decide; a given look replaces them altogether, so the
// desktop's reduced transparency has no effect in "a look wins". Where both settings are on, the
// ink prevails over the darker dimming. An alpha of 102 is 40 % of 255, and 140 is about 55 %.
TEST(OverlayMetricsTests, TheBackdropFollowsItsLookOrTheDesktop) {
    struct Case {
        const char* name;
        std::optional<OverlayLook> look;
        DesktopSettings desktop;
        // The colour at the centre, where the vignette is clear.
        QColor centre;
    };
    const QColor ink = OverlayStyle::ink;
    const Case cases[] = {
        {"plain", std::nullopt, {}, QColor(0, 0, 0, 102)},
        {"desktop contrast", std::nullopt, {.increaseContrast = true}, QColor(0, 0, 0, 140)},
        {"desktop transparency", std::nullopt, {.reduceTransparency = true}, ink},
        {"both", std::nullopt, {.reduceTransparency = true, .increaseContrast = true}, ink},
        {"a look wins", OverlayLook{}, {.reduceTransparency = true}, QColor(0, 0, 0, 102)},
        {"a look with transparency", OverlayLook{.reduceTransparency = true}, {}, ink},
    };
    for (const auto& c : cases) {
        const QImage image = renderImage({400, 300}, 1, [&](QPainter& painter) {
            Backdrop{c.look}.paint(painter, QRectF(0, 0, 400, 300), c.desktop);
        });
        const QColor centre = colorAt(image, 200, 150);
        // One step of tolerance allows for rounding when fractional opacities become 8-bit values.
        EXPECT_NEAR(centre.alpha(), c.centre.alpha(), 1) << c.name;
        EXPECT_NEAR(centre.red(), c.centre.red(), 1) << c.name;
        EXPECT_NEAR(centre.blue(), c.centre.blue(), 1) << c.name;
    }
    // Without Reduce Transparency the corners are darker than the centre.
    const QImage wide = renderImage({1600, 1000}, 1, [](QPainter& painter) {
        Backdrop{OverlayLook{}}.paint(painter, QRectF(0, 0, 1600, 1000), {});
    });
    // The margin of 40 asks for a clearly visible vignette, beyond what rounding could produce.
    EXPECT_GT(colorAt(wide, 1, 1).alpha(), colorAt(wide, 800, 500).alpha() + 40);
}

} // namespace
} // namespace brevora
