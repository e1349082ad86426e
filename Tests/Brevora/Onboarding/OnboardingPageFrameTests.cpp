/*
 * Checks the page frame's geometry and clipping, together with the grid and ground drawn around
 * it, mostly by sampling pixels of a rendered stage. White blocks stand in for page content, so a
 * bright sample means content is visible and a dark one that it was clipped or faded. Vertical
 * positions are in page points, with the content zone starting at 176 and ending where the page's
 * kind decides. Live and still stages are both used, because a scrolling zone is built differently
 * in each.
 */
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"

#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "Brevora/Onboarding/Controls/OnboardingGridLines.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGround.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "OnboardingStage.hpp"

namespace brevora {
namespace {

using namespace onboardingtest;
using testing::colorAt;

// Content as tall as asked, white all over, so that clipping and fading show in its pixels.
QWidget* whiteBlock(int height) {
    auto* block = new QWidget;
    block->resize(620, height);
    // A plain child widget does not paint its own background unless this is set, and the white
    // palette would then never show.
    block->setAutoFillBackground(true);
    QPalette palette = block->palette();
    palette.setColor(QPalette::Window, Qt::white);
    block->setPalette(palette);
    return block;
}

// The bounds leave room around the grid colour over the ground, which comes to about (183, 49,
// 94).
bool isPink(QColor c) { return c.red() > 160 && c.green() < 70 && c.blue() > 70 && c.blue() < 120; }

TEST(OnboardingPageFrame, TheGridDrawsSevenLinesPerPageAndTheZonesFollowTheReservedFineLines) {
    struct Case {
        OnboardingPage page;
        double zoneEnd;
        double zoneHeight;
    };
    for (const auto& c : {Case{OnboardingPage::connect, 436, 260}, Case{OnboardingPage::tryOne, 436, 260},
                          Case{OnboardingPage::you, 408, 232}, Case{OnboardingPage::ready, 418, 242},
                          Case{OnboardingPage::nearYourDesk, 464, 288}, Case{OnboardingPage::hiddenIcon, 464, 288}}) {
        OnboardingStage stage({.still = true, .grid = true});
        auto* frame = new OnboardingPageFrame(c.page, "Title", "A lede.", false, nullptr, stage.window.get());
        auto* grid = new OnboardingGridLines(c.page, stage.window.get());
        // The zone's height is its end less 176, for example 436 - 176 = 260.
        EXPECT_EQ(frame->zone(), QRectF(0, 176, 620, c.zoneHeight));
        const QImage image = stage.render();
        // Of the seven lines only the zone's end differs between these pages. Samples are taken 5
        // from the left edge, away from the centred text and content.
        for (const double y : {64.0, 110.0, 176.0, c.zoneEnd, 476.0, 488.0, 510.0}) {
            EXPECT_TRUE(isPink(colorAt(image, 5, y))) << rawValue(c.page) << " at " << y;
            // Half a point lower the line must already be gone, which keeps it a hairline.
            EXPECT_FALSE(isPink(colorAt(image, 5, y + 0.5))) << rawValue(c.page) << " under " << y;
        }
        // The zone's end is the fourth line from the top, so the order of the list matters to this
        // lookup.
        EXPECT_EQ(OnboardingGridLines::lines(c.page)[3], c.zoneEnd);
        (void)grid;
    }
    // Exactly the lines' colour over the ground: sRGB (1, 0.25, 0.5) at 0.7.
    OnboardingStage stage;
    new OnboardingGridLines(OnboardingPage::you, stage.window.get());
    const QColor line = colorAt(stage.render(), 300, 64);
    const QColor ground = OnboardingStyle::ground();
    // Each channel is 0.7 of the line plus 0.3 of the ground, for red 178.5 + 0.3 * 14 = 182.7,
    // and the tolerance of 2 absorbs rounding.
    EXPECT_NEAR(line.red(), 0.7 * 255 + 0.3 * ground.red(), 2);
    EXPECT_NEAR(line.green(), 0.7 * 63.75 + 0.3 * ground.green(), 2);
    EXPECT_NEAR(line.blue(), 0.7 * 127.5 + 0.3 * ground.blue(), 2);
}

TEST(OnboardingPageFrame, ContentStartsAtTheContentLineWithOrWithoutALedeAndALongTitleStaysOnOneLine) {
    for (const bool withLede : {true, false}) {
        OnboardingStage stage({.still = true});
        const std::optional<std::string> lede =
            withLede ? std::optional<std::string>("Pick what you'd like to look after. Brevora spreads the rest out.")
                     : std::nullopt;
        auto* frame = new OnboardingPageFrame(
            OnboardingPage::connect,
            "A title far too long to fit on the single line of the page, so it is cut off at the edge", lede, false,
            whiteBlock(100), stage.window.get());
        EXPECT_EQ(frame->zoneWidget()->geometry().top(), 176);
        const QImage image = stage.render();
        // Only 4 pt into the zone the block already shows, so no gap is added above the content
        // when the lede is missing.
        EXPECT_EQ(colorAt(image, 310, 180).rgb(), QColor(Qt::white).rgb());
        // Nothing of the title under its 36 pt line.
        int below = 0;
        // The title's line runs from 64 to 100, and the scan stays between it and the line at 110.
        // A title that wrapped would leave light pixels here.
        for (double y = 101; y < 109; y += 0.5)
            for (double x = 40; x < 580; x += 0.5) below += grey(colorAt(image, x, y)) > 60 ? 1 : 0;
        EXPECT_EQ(below, 0);
        // Shows that the title was drawn at all; an empty page would pass the check above too.
        int onTitle = 0;
        for (double x = 40; x < 580; x += 0.5) onTitle += grey(colorAt(image, x, 82)) > 150 ? 1 : 0;
        EXPECT_GT(onTitle, 20);
    }
}

TEST(OnboardingPageFrame, AScrollingZoneScrollsLiveAndShowsItsFadedFirstScreenfulStill) {
    const double zoneEnd = OnboardingLayout::zoneEnd(OnboardingPage::ready);
    {
        OnboardingStage stage;
        auto* frame = new OnboardingPageFrame(OnboardingPage::ready, "You", std::nullopt, true, whiteBlock(600),
                                              stage.window.get());
        auto* scroll = qobject_cast<QScrollArea*>(frame->zoneWidget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The scrolled widget is the 600 tall block plus 24 of extra room.
        EXPECT_EQ(scroll->widget()->height(), 600 + 24);
        // The stage is shown before scrolling so that the area is laid out and its bar has a range
        // to move in.
        stage.show();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // The furthest scroll is the content less the 242 tall zone: 624 - 242 = 382.
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 600 + 24 - 242);
        const QImage image = stage.render();
        EXPECT_GT(grey(colorAt(image, 310, zoneEnd - 30)), 0);
    }
    struct Case {
        bool scrolls;
        bool fades;
    };
    for (const auto& c : {Case{true, true}, Case{false, false}}) {
        OnboardingStage stage({.still = true});
        auto* frame = new OnboardingPageFrame(OnboardingPage::ready, "You", std::nullopt, c.scrolls, whiteBlock(600),
                                              stage.window.get());
        // A still stage gets no scroll area even when the page asks for scrolling; only the first
        // screenful is drawn.
        EXPECT_EQ(qobject_cast<QScrollArea*>(frame->zoneWidget()), nullptr);
        const QImage image = stage.render();
        EXPECT_EQ(grey(colorAt(image, 310, 200)), 255);
        EXPECT_EQ(grey(colorAt(image, 310, zoneEnd - 30)), 255);
        // The zone ends at 418, so the samples lie at 388, 406 and 416. A fading zone is still
        // full white at 388 and nearly dark at 416, with 406 brighter than the edge.
        const int edge = grey(colorAt(image, 310, zoneEnd - 2));
        if (c.fades) {
            EXPECT_LT(edge, 60) << "faded at the lower edge";
            EXPECT_GT(grey(colorAt(image, 310, zoneEnd - 12)), edge);
        } else {
            EXPECT_EQ(edge, 255);
        }
        // Clipped at the zone's end.
        EXPECT_LT(grey(colorAt(image, 310, zoneEnd + 4)), 40);
    }
}

TEST(OnboardingPageFrame, ACentredBlockSitsAboveTheOpticalCentreButClearOfTheTopLine) {
    // The zone's middle is (176 + 464) / 2 = 320. A block of 87 would start at 320 - 43.5 = 276.5,
    // and the result is 8 higher, at 268.5.
    EXPECT_EQ(OnboardingCentred(87, 176, 464, nullptr).blockTop(), 268.5);
    // The same sum for 250 gives 320 - 125 - 8 = 187, too near the top line, so the block is held
    // at 176 + 16 = 192.
    EXPECT_EQ(OnboardingCentred(250, 176, 464, nullptr).blockTop(), 192);
    auto* block = whiteBlock(87);
    OnboardingCentred centred(87, 176, 464, block);
    // The block is placed relative to the zone: 268.5 - 176 = 92.5, which becomes 92 in whole
    // points.
    EXPECT_EQ(block->geometry(), QRect(0, 92, 620, 87));
}

TEST(OnboardingPageFrame, TheGroundGlowsFromTheTopUnlessTransparencyIsReduced) {
    {
        OnboardingStage stage;
        auto* ground = new OnboardingGround(stage.window.get());
        const QImage image = testing::renderWidget(*ground, 2);
        const QColor top = colorAt(image, 310, 1), corner = colorAt(image, 5, 555);
        // Away from the glow the ground is see-through at 0.7, and the glow adds both opacity and
        // lightness towards the top.
        EXPECT_NEAR(corner.alphaF(), 0.7, 0.01);
        EXPECT_GT(top.alpha(), corner.alpha());
        EXPECT_GT(colorAt(image, 310, 1).lightness(), colorAt(image, 310, 500).lightness());
    }
    OnboardingStage stage({.desktop = {.reduceTransparency = true}});
    auto* ground = new OnboardingGround(stage.window.get());
    const QImage image = testing::renderWidget(*ground, 2);
    // With transparency reduced, points at the top, in the lower corner and near the right edge
    // all have the same plate colour, alpha included, so no glow remains.
    for (const QPointF at : {QPointF(310, 1), QPointF(5, 555), QPointF(600, 10)})
        EXPECT_EQ(colorAt(image, at.x(), at.y()).rgba(), OnboardingStyle::plate().rgba());
}

} // namespace
} // namespace brevora
