/*
 * Renders onboarding windows and callouts to PNG, decodes them and checks the pixels. Several
 * tests work by difference: they render twice with one input changed, then look at where the
 * pictures part. Others compare single pixels with a gradient painted straight from
 * Gallery::Desktop, allowing for rounding. The window's top left corner lies at (80, 80) on a 780
 * by 720 canvas, which is why 80 is added to window coordinates throughout.
 */
#include "Brevora/Gallery/OnboardingGallery.hpp"

#include "Brevora/Widgets/Appearance.hpp"
#include "Brevora/Onboarding/Controls/OnboardingCloseButton.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGridLines.hpp"
#include "Brevora/Onboarding/OnboardingWindowController.hpp"

#include <QApplication>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace brevora {
namespace {

// Missing or unreadable bytes give a null image, which the size checks then catch. Converting to
// one format lets whole pixel values be compared.
QImage decoded(const std::optional<QByteArray>& png) {
    if (!png) return {};
    return QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32);
}

// Returns a copy, as the list is a temporary. With no grid state the result has an empty `build`,
// which the caller must test before calling.
OnboardingGallery::PageState firstGridState() {
    for (auto& state : OnboardingGallery::states())
        if (state.grid) return state;
    return {};
}

// Builds the state anew on every call, so two renders compared with each other don't share a
// staged model.
QImage window(const OnboardingGallery::PageState& state, bool grid,
              const Gallery::Desktop& desktop = Gallery::Desktop()) {
    const auto staged = state.build();
    return decoded(OnboardingGallery::render(*staged.model, desktop, grid));
}

// Expects images of equal size. The caller must seed `left` with the width and `right` with 0, as
// they are only narrowed and widened: differences at x 100 and 650 take 780 and 0 to 100 and 650.
std::set<int> rowsThatDiffer(const QImage& a, const QImage& b, int* left = nullptr, int* right = nullptr) {
    std::set<int> rows;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows.insert(y);
                if (left) *left = std::min(*left, x);
                if (right) *right = std::max(*right, x);
            }
    return rows;
}

// Compares each colour channel by itself and ignores alpha. At the default tolerance 200 matches
// 202 but not 203.
bool near(QColor a, QColor b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(OnboardingGalleryPictures, TheGridAddsOnlyItsAnchorLines) {
    const auto state = firstGridState();
    ASSERT_TRUE(state.build);
    const QImage plain = window(state, false);
    const QImage grid = window(state, true);
    ASSERT_EQ(plain.size(), QSize(780, 720));
    ASSERT_EQ(grid.size(), QSize(780, 720));

    int left = 780, right = 0;
    const std::set<int> rows = rowsThatDiffer(plain, grid, &left, &right);
    std::set<int> lines;
    // The lines are given in window coordinates, so 64 lands on canvas row 144.
    for (const double y : OnboardingGridLines::lines(state.build().model->page()))
        lines.insert(80 + int(y));
    // The two loops check opposite directions: these anchors must really be drawn, and no row
    // outside the expected lines may change.
    for (const int y : {64, 110, 176, 476, 488, 510})
        EXPECT_TRUE(rows.contains(80 + y)) << y;
    for (const int y : rows)
        EXPECT_TRUE(lines.contains(y)) << y;
    // Across the window only.
    EXPECT_GE(left, 80);
    // The window spans x 80 to 699, so the grid must not spill into the backdrop.
    EXPECT_LT(right, 700);
}

TEST(OnboardingGalleryPictures, TheWindowShowsItsOwnCloseControlAndNoDot) {
    const QImage picture = window(OnboardingGallery::states().front(), false);
    // The cross's centre, at the trailing end of the title band, is lit against the band around it.
    const int side = OnboardingCloseButton::side;
    const QPoint close =
        QPoint(80, 80) + OnboardingWindowController::closePlace() + QPoint(side / 2, side / 2);
    // The reference point lies one button width to the left, still in the title band, so the check
    // holds whatever the band's own shade.
    EXPECT_GT(picture.pixelColor(close).lightness(),
              picture.pixelColor(close - QPoint(side, 0)).lightness() + 60);
    // Where another desktop puts a red dot, the band goes on.
    const QColor topLeft = picture.pixelColor(80 + 26, 80 + 26);
    EXPECT_LT(topLeft.red() - topLeft.green(), 30);
}

TEST(OnboardingGalleryPictures, TheBackdropFillsTheCanvasUnblurred) {
    const auto state = OnboardingGallery::states().front();
    // Without a picture, the gradient the overlays are drawn over.
    QImage gradient(780, 720, QImage::Format_ARGB32);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&gradient);
        Gallery::Desktop().paint(painter, QRectF(0, 0, 780, 720));
    }
    EXPECT_TRUE(near(window(state, false).pixelColor(0, 0), gradient.pixelColor(0, 0)));
    // A picture is stretched to fill, sharp to its edge.
    QImage picture(390, 360, QImage::Format_ARGB32);
    // The picture is half the canvas each way, so the far corner at (779, 719) shows its colour
    // only if it was scaled up.
    picture.fill(QColor(200, 40, 40));
    const QImage over = window(state, false, Gallery::Desktop(picture));
    EXPECT_TRUE(near(over.pixelColor(0, 0), QColor(200, 40, 40)));
    EXPECT_TRUE(near(over.pixelColor(779, 719), QColor(200, 40, 40)));
}

TEST(OnboardingGalleryPictures, TheWindowIsDarkWhateverTheDesktop) {
    const auto state = OnboardingGallery::states().front();
    const QPalette before = QApplication::palette();
    // The palette belongs to the whole application, so the old one is put back before the
    // comparison and later tests are unaffected.
    QApplication::setPalette(paletteOf(Appearance::light));
    const QImage light = window(state, false);
    QApplication::setPalette(paletteOf(Appearance::dark));
    const QImage dark = window(state, false);
    QApplication::setPalette(before);
    EXPECT_EQ(light, dark);
}

TEST(OnboardingGalleryPictures, CalloutsDifferOnlyInTheirBubbleUnderADarkenedBar) {
    const auto callouts = OnboardingGallery::callouts();
    const QImage first = decoded(OnboardingGallery::render(callouts[0].callout, Gallery::Desktop()));
    const QImage last = decoded(OnboardingGallery::render(callouts[6].callout, Gallery::Desktop()));
    ASSERT_EQ(first.size(), QSize(560, 160));
    ASSERT_EQ(last.size(), QSize(560, 160));

    // The bubbles hang 60 from the trailing edge, 10 under the bar; their shadows reach a little further.
    int left = 560, right = 0;
    const std::set<int> rows = rowsThatDiffer(first, last, &left, &right);
    // Dereferencing begin() of an empty set is undefined, so identical pictures must stop the test
    // here.
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(*rows.begin(), 26);
    // 500 is the 560 width less the 60 margin, and 24 is the allowance for the shadow.
    EXPECT_LE(right, 500 + 24);

    QImage gradient(560, 160, QImage::Format_ARGB32);
    {
        QPainter painter(&gradient);
        Gallery::Desktop().paint(painter, QRectF(0, 0, 560, 160));
    }
    const QColor under = gradient.pixelColor(10, 13);
    const QColor bar = first.pixelColor(10, 13);
    // The bar darkens the backdrop to 70 percent in each channel, so a value of 200 becomes 140.
    EXPECT_TRUE(near(
        bar, QColor(qRound(under.red() * 0.7), qRound(under.green() * 0.7), qRound(under.blue() * 0.7))));
    // Below the bar and clear of the bubble, the backdrop must come through unchanged.
    EXPECT_TRUE(near(first.pixelColor(10, 40), under));
}

} // namespace
} // namespace brevora
