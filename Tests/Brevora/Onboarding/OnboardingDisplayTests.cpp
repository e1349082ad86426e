/*
 * Checks onboarding drawing through pixels and through the state of a stage's clock. The figure
 * test goes through a cache whose folder and load count are static, so it must begin at zero loads
 * and puts the folder back when done. The pulse test steps the clock by hand and watches it start
 * and stop as pulsing pieces come and go. The last test renders two key widgets and probes the
 * colour and alpha of what they drew.
 */
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include "Brevora/Onboarding/Keys/OnboardingKeyGlyph.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyMark.hpp"
#include "Brevora/Overlay/ExerciseAssets.hpp"
#include "Brevora/Overlay/FigureCache.hpp"
#include "OnboardingStage.hpp"

namespace brevora {
namespace {

using namespace onboardingtest;

int opaquePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return n;
}

TEST(OnboardingDisplay, EachFigureIsReadFromDiskOnceHitOrMissAndAMissingOneLeavesAClearSquare) {
    FigureCache::setFolder(ExerciseAssets::directory());
    // Setting the folder starts the count again at zero; the end of this test relies on the same
    // reset after two loads.
    ASSERT_EQ(FigureCache::loads(), 0);
    EXPECT_NE(FigureCache::still("push-ups"), nullptr);
    EXPECT_NE(FigureCache::still("push-ups"), nullptr);
    EXPECT_EQ(FigureCache::loads(), 1);
    EXPECT_EQ(FigureCache::still("no-such-figure"), nullptr);
    EXPECT_EQ(FigureCache::still("no-such-figure"), nullptr);
    // A miss is remembered like a hit: one load for the figure found and one for the absent one, 1
    // + 1 = 2, though each was asked for twice.
    EXPECT_EQ(FigureCache::loads(), 2);

    const auto painted = [](const std::string& figure) {
        QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
        // Starting from clear pixels means that whatever has alpha afterwards was painted by the
        // figure.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FigureCache::paint(painter, figure, QRectF(0, 0, 240, 240), Qt::white);
        return image;
    };
    EXPECT_GT(opaquePixels(painted("push-ups")), 100);
    EXPECT_EQ(opaquePixels(painted("no-such-figure")), 0);
    // Painting goes through the same cache, so neither picture above cost another load.
    EXPECT_EQ(FigureCache::loads(), 2);

    // Without a folder nothing is read and every figure is missing.
    FigureCache::setFolder(std::nullopt);
    EXPECT_EQ(FigureCache::still("push-ups"), nullptr);
    EXPECT_EQ(FigureCache::loads(), 0);
    FigureCache::setFolder(ExerciseAssets::directory());
}

TEST(OnboardingDisplay, ThePulseDipsToFourTenthsHalfwayAndRunsNoTimerWhenItMustNot) {
    OnboardingStage stage;
    auto* glyph = new OnboardingKeyGlyph(18, true, stage.window.get());
    EXPECT_TRUE(stage.clock->isRunning());
    EXPECT_DOUBLE_EQ(glyph->pulseOpacity(), 1);
    // One full pulse takes 1.2 on the clock: opacity 1 at 0, 0.4 at 0.6 and 1 again at 1.2.
    stage.advance(0.6);
    EXPECT_NEAR(glyph->pulseOpacity(), 0.4, 1e-9);
    stage.advance(0.6);
    EXPECT_NEAR(glyph->pulseOpacity(), 1, 1e-9);
    glyph->setPulsing(false);
    EXPECT_FALSE(stage.clock->isRunning());
    EXPECT_EQ(glyph->pulseOpacity(), 1);

    // A second pulsing piece keeps the shared clock running until both let go.
    auto* mark = new OnboardingKeyMark(64, true, stage.window.get());
    glyph->setPulsing(true);
    // Deleting a piece that still pulses must release its hold on the clock; the glyph, set
    // pulsing again just before, now holds it alone.
    delete mark;
    EXPECT_TRUE(stage.clock->isRunning());
    delete glyph;
    EXPECT_FALSE(stage.clock->isRunning());

    // Either setting is enough by itself to keep the clock stopped, and the opacity then stays at
    // exactly 1 even when time is advanced.
    for (const auto& options : {OnboardingStage::Options{.desktop = {.reduceMotion = true}},
                                OnboardingStage::Options{.still = true}}) {
        OnboardingStage quiet(options);
        auto* piece = new OnboardingKeyGlyph(18, true, quiet.window.get());
        EXPECT_FALSE(quiet.clock->isRunning());
        quiet.advance(0.6);
        EXPECT_EQ(piece->pulseOpacity(), 1);
    }
}

TEST(OnboardingDisplay, TheKeyGlyphIsWhiteInItsSquareAndTheKeyMarkCastsItsShadow) {
    OnboardingStage stage({.still = true});
    auto* glyph = new OnboardingKeyGlyph(36, false, stage.window.get());
    const QImage drawn = testing::renderWidget(*glyph, 2);
    EXPECT_GT(opaquePixels(drawn), 50);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) == 255) {
                // Only fully opaque pixels are held to pure white, so the partly covered ones at
                // the edges are left out.
                ASSERT_EQ(drawn.pixel(x, y), qRgb(255, 255, 255));
            }

    QPixmap red(128, 128);
    red.fill(Qt::red);
    // The window icon belongs to the whole application, so it is cleared again at the end; the
    // hidden icon page's test requires that none is set.
    QGuiApplication::setWindowIcon(QIcon(red));
    auto* mark = new OnboardingKeyMark(64, false, stage.window.get());
    const QImage image = testing::renderWidget(*mark, 2);
    const QRectF icon = mark->iconRect();
    EXPECT_EQ(testing::colorAt(image, icon.center().x(), icon.center().y()).rgb(), QColor(Qt::red).rgb());
    // The shadow falls 10 pt down: darker under the icon than over it.
    const int below = qAlpha(image.pixel(int(icon.center().x() * 2), int((icon.bottom() + 8) * 2)));
    // Both probes lie 8 pt outside the icon, and points are doubled to reach pixels because the
    // widget was rendered at scale 2.
    const int above = qAlpha(image.pixel(int(icon.center().x() * 2), int((icon.top() - 8) * 2)));
    EXPECT_GT(below, 30);
    EXPECT_LT(above, below);
    QGuiApplication::setWindowIcon(QIcon());
}

} // namespace
} // namespace brevora
