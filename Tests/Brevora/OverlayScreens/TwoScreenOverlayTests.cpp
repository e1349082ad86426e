#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "Brevora/Overlay/ExerciseView.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "../Overlay/OverlayControllerFixture.hpp"

// This program covers the overlay on a desktop of two screens, which the offscreen platform takes from a file:
// 1280 × 800 at a pixel ratio of 1 on the left, 1920 × 1080 at 2 on the right. Set before the shared main starts
// the application.
namespace {
const bool twoScreens = [] {
    const auto file = brevora::testing::fixturePath("Overlay/two-screens.json");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray(file.c_str()));
    return true;
}();
} // namespace

using namespace brevora;
using namespace brevora::overlaytest;

namespace {

// The controller on the platform's own screens and pointer.
class TwoScreenOverlayTest : public OverlayControllerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(twoScreens);
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        begin({});
        screensInUse = OverlayScreens::forDesktop();
        makeController();
    }
    static QScreen* screen(int index) { return QGuiApplication::screens().at(index); }
};

// How many pixels of the area are at least this light in every channel.
int lightPixels(const QImage& drawn, QRect area, int threshold = 60) {
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = QColor::fromRgba(image.pixel(x, y));
            if (colour.alpha() > 0 && std::min({colour.red(), colour.green(), colour.blue()}) >= threshold) ++count;
        }
    }
    return count;
}

} // namespace

TEST_F(TwoScreenOverlayTest, EachScreenGetsAPanelAndThePointersScreenTheExercise) {
    const struct {
        const char* name;
        QPoint pointer;
        int exerciseScreen;
    } cases[] = {
        {"pointer on the right", {2000, 500}, 1},
        {"pointer on the left", {200, 500}, 0},
        {"pointer off every screen: the first", {-400, 2000}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QCursor::setPos(c.pointer);
        controller->present(session);
        const auto panels = live(controller->panels());
        ASSERT_EQ(panels.size(), 2u);
        EXPECT_EQ(panels[0]->screen(), screen(c.exerciseScreen));
        EXPECT_EQ(panels[0]->geometry(), screen(c.exerciseScreen)->geometry());
        EXPECT_NE(panels[0]->content(), nullptr);
        EXPECT_EQ(panels[1]->screen(), screen(1 - c.exerciseScreen));
        EXPECT_EQ(panels[1]->geometry(), screen(1 - c.exerciseScreen)->geometry());
        EXPECT_EQ(panels[1]->content(), nullptr);
        controller->dismiss();
        clock->advance(1);
    }
}

TEST_F(TwoScreenOverlayTest, BothPanelsFadeInWithTheExerciseOnTheRight) {
    QCursor::setPos(2000, 500);
    controller->present(session);
    OverlayPanel& exercise = *controller->panels()[0];
    OverlayPanel& backdrop = *controller->panels()[1];
    const auto* view = dynamic_cast<const ExerciseView*>(exercise.content());
    ASSERT_NE(view, nullptr);

    clock->advance(0.3);
    const QImage halfBackdrop = backdrop.grab().toImage();
    const QImage halfExercise = exercise.grab().toImage();
    clock->advance(2);
    const QImage fullBackdrop = backdrop.grab().toImage();
    const QImage fullExercise = exercise.grab().toImage();

    EXPECT_EQ(fullExercise.size(), QSize(3840, 2160)) << "drawn at the right screen's pixel ratio";
    EXPECT_EQ(fullBackdrop.size(), QSize(1280, 800));
    // The ink and the dimming: nothing on the backdrop's screen is lighter than a dark grey.
    for (const QImage& image : {halfBackdrop, fullBackdrop}) EXPECT_EQ(lightPixels(image, image.rect()), 0);

    std::optional<QRectF> pill;
    for (const auto& region : view->regions()) {
        if (region.key == "done") pill = region.shape.boundingRect();
    }
    ASSERT_TRUE(pill);
    const QRect pillPixels = QRectF(pill->topLeft() * 2, pill->size() * 2).toAlignedRect();
    EXPECT_GT(lightPixels(fullExercise, pillPixels), pillPixels.width() * pillPixels.height() / 20)
        << "the done pill shows";

    // Halfway through the fade the curve stands at one half: every panel is painted at half its opacity.
    ASSERT_DOUBLE_EQ(Motion::easeInOut(0.5), 0.5);
    const QPoint centre = fullBackdrop.rect().center();
    const int full = qAlpha(fullBackdrop.pixel(centre));
    EXPECT_GT(full, 200) << "the ink and the dimming cover the desktop";
    EXPECT_NEAR(qAlpha(halfBackdrop.pixel(centre)), full / 2.0, 0.06 * 255);
    // The exercise's own backdrop comes in with its entrance as well; the panel's ink is there from the start.
    const QPoint corner(40, 40);
    EXPECT_GE(qAlpha(halfExercise.pixel(corner)), 0.5 * OverlayPanel::inkOpacity * 255 - 0.06 * 255);
    EXPECT_LE(qAlpha(halfExercise.pixel(corner)), qAlpha(fullExercise.pixel(corner)) / 2.0 + 0.06 * 255);
}
