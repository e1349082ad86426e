/*
 * Checks that a widget takes its context from the nearest ancestor that has one set, itself
 * included, and falls back to a default context where there is none. The colours must depend on
 * the appearance alone, and the font must keep its pixel size.
 */
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/ViewContext.hpp"

namespace brevora {
namespace {

TEST(ViewContextTests, DescendantsReadTheNearestContextAndTwoWindowsKeepTheirOwn) {
    QWidget darkWindow;
    auto* panel = new QWidget(&darkWindow);
    auto* lightPane = new QWidget(panel);
    auto* inLightPane = new QWidget(lightPane);
    QWidget bareWindow;

    ViewContext dark{.appearance = Appearance::dark, .desktop = {.reduceMotion = true}};
    ViewContext::set(&darkWindow, dark);
    // Gives no desktop settings, so this context holds their defaults.
    ViewContext::set(lightPane, {.appearance = Appearance::light});

    EXPECT_EQ(ViewContext::of(&darkWindow), dark);
    EXPECT_EQ(ViewContext::of(panel), dark);
    EXPECT_EQ(ViewContext::of(lightPane).appearance, Appearance::light);
    // The nearest context counts as a whole: reduceMotion is not filled in from the dark window
    // further up.
    EXPECT_FALSE(ViewContext::of(inLightPane).desktop.reduceMotion);
    EXPECT_EQ(ViewContext::of(&bareWindow), ViewContext{});
    EXPECT_EQ(ViewContext::of(nullptr), ViewContext{});

    // Setting again replaces the context rather than stacking a second one.
    ViewContext::set(&darkWindow, {.appearance = Appearance::light});
    EXPECT_EQ(ViewContext::of(panel).appearance, Appearance::light);
}

TEST(ViewContextTests, AppearancesDifferAndIgnoreTheApplicationPalette) {
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(QPalette(Qt::red));
    EXPECT_NE(windowColorOf(Appearance::light), windowColorOf(Appearance::dark));
    EXPECT_EQ(paletteOf(Appearance::dark).color(QPalette::Window), windowColorOf(Appearance::dark));
    EXPECT_GT(paletteOf(Appearance::light).color(QPalette::Window).lightness(),
              paletteOf(Appearance::dark).color(QPalette::Window).lightness());
    QApplication::setPalette(before);
}

TEST(SystemFontTests, SizesAreDevicePixelsInInter) {
    const QFont font = systemFont(18, QFont::DemiBold);
    EXPECT_EQ(font.pixelSize(), 18);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    // QFontInfo tells which font was really matched, so a substitute for Inter would fail here.
    EXPECT_EQ(QFontInfo(font).family(), "Inter");
    // A pixel size never turns into points: 18 px text is as tall as 18 px, not 24.
    EXPECT_LT(QFontMetricsF(font).height(), 24);
}

} // namespace
} // namespace brevora
