#include <QPainter>
#include <gtest/gtest.h>

#include "Brevora/Overlay/ChoicePill.hpp"
#include "Brevora/Overlay/DonePill.hpp"
#include "Brevora/Overlay/MoreButton.hpp"
#include "RowFixture.hpp"
#include "Tests/Support/Qt/RenderedImage.hpp"

namespace brevora::overlaytest {
namespace {

using testing::colorAt;
using testing::expectMatchesGoldenImage;
using testing::renderImage;

// The overlay draws on its dark backdrop; the pictures use plain black.
const QColor backdrop = Qt::black;
const double ratios[] = {1, 2};

std::string suffix(double ratio) { return ratio == 1 ? "@1x.png" : "@2x.png"; }

int litPixels(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) lit += qAlpha(image.pixel(x, y)) > 8;
    return lit;
}

bool nearWhite(const QColor& c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; }

class OverlayRenderTests : public RowFixture {
public:
    struct PillFrame {
        std::shared_ptr<ExerciseSession> session;
        Date now;
        OverlayLook look{};
        bool focused = false;
    };

    // The done pill in each of its states, each with its own session. The sessions share one clock, so the
    // counting one starts last, when the clock has stopped moving.
    std::vector<PillFrame> pillFrames() {
        std::vector<PillFrame> frames;
        start();
        toReady();
        const Date ready = *session->readyAt();
        frames.push_back({session, ready + 0.1});
        frames.push_back({session, ready + 0.6});
        frames.push_back({session, ready + 0.6, {}, true});
        start();
        toDone();
        const Date done = *session->doneAt();
        frames.push_back({session, done + 0.3});
        frames.push_back({session, done + 0.3, {.reduceMotion = true}});
        start();
        frames.insert(frames.begin(), {session, session->startedAt() + 15});
        return frames;
    }
    static DonePill pillOf(const PillFrame& f) { return DonePill{*f.session, f.now, f.look, f.focused, true}; }
};

// Frames of 320 × 160, room for the sparks, the pill centred in each.
constexpr double sparkFrameHeight = 160;
QPointF pillCentre(std::size_t i) { return {160, sparkFrameHeight * double(i) + 80}; }

TEST_F(OverlayRenderTests, TheDonePillInEachState) {
    const auto frames = pillFrames();
    for (const double ratio : ratios) {
        const QImage image = renderImage({320, sparkFrameHeight * double(frames.size())}, ratio, [&](QPainter& p) {
            for (std::size_t i = 0; i < frames.size(); ++i) pillOf(frames[i]).paint(p, pillCentre(i), false);
        }, backdrop);
        expectMatchesGoldenImage(image, "Overlay/done-pill" + suffix(ratio));

        // Counting at half: the bar's solid part lies at the leading end, the trailing part is the bare 0.1 fill.
        const QColor trailing = colorAt(image, 160 + 60, pillCentre(0).y());
        EXPECT_NEAR(trailing.red(), 26, 4);
        EXPECT_GT(colorAt(image, 160 - 70, pillCentre(0).y()).red(), trailing.red() + 10);
        // Ready and at rest: the face beside the label is near white, the label dark.
        EXPECT_TRUE(nearWhite(colorAt(image, 160 - 70, pillCentre(2).y()))) << "ready face";
        EXPECT_FALSE(nearWhite(colorAt(image, 160 - 70, pillCentre(0).y()))) << "locked face";
    }
}

TEST_F(OverlayRenderTests, SparksBurstAfterTheirDelay) {
    const auto sparks = [](double t) {
        return renderImage({320, 160}, 1, [&](QPainter& p) { DonePill::paintSparks(p, {160, 80}, t); });
    };
    EXPECT_EQ(litPixels(sparks(0.1)), 0);
    EXPECT_GT(litPixels(sparks(0.3)), 50);
    EXPECT_EQ(litPixels(sparks(0.74)), 0);
}

TEST_F(OverlayRenderTests, PillsInEachState) {
    struct Look {
        bool chosen, hovered, focused;
        OverlayLook look;
    };
    const Look looks[] = {{false, false, false, {}},
                          {false, true, false, {}},
                          {true, false, false, {}},
                          {false, false, true, {}},
                          {false, false, false, {.increaseContrast = true}}};
    for (const double ratio : ratios) {
        const QImage image = renderImage({200, 60 * std::size(looks)}, ratio, [&](QPainter& p) {
            for (std::size_t i = 0; i < std::size(looks); ++i) {
                const Look& l = looks[i];
                ChoicePill{"Can't do it here", 150, l.chosen, l.hovered, l.focused, l.look, {}}.paint(
                    p, {100, 60.0 * double(i) + 30}, false);
            }
        }, backdrop);
        expectMatchesGoldenImage(image, "Overlay/pills" + suffix(ratio));
        // A chosen pill is filled white and its text is ink.
        EXPECT_TRUE(nearWhite(colorAt(image, 100 - 65, 150)));
        bool inkSeen = false;
        for (double x = 40; x < 160; x += 0.5) inkSeen |= colorAt(image, x, 150).lightness() < 60;
        EXPECT_TRUE(inkSeen);
        // Hovered brightens the fill alone.
        EXPECT_GT(colorAt(image, 100 - 60, 90).red(), colorAt(image, 100 - 60, 30).red() + 10);
    }
}

TEST_F(OverlayRenderTests, MoreButtonsAcrossTheGlyph) {
    for (const double ratio : ratios) {
        const QImage image = renderImage({180, 60}, ratio, [&](QPainter& p) {
            const double glyphs[] = {0, 0.5, 1};
            for (int i = 0; i < 3; ++i) MoreButton{glyphs[i], false, false, {}, {}}.paint(p, {30.0 + 60 * i, 30}, false);
        }, backdrop);
        expectMatchesGoldenImage(image, "Overlay/more" + suffix(ratio));
    }
    EXPECT_EQ(MoreButton{.glyph = 0.49}.accessibilityLabel(), "More options");
    EXPECT_EQ(MoreButton{.glyph = 0.5}.accessibilityLabel(), "Cancel");
}

} // namespace
} // namespace brevora::overlaytest
