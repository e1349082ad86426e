/*
 * Checks how a figure is chosen, tinted and painted, first with the figures the real catalogue
 * names and then with small SVG files written to a temporary folder. Each drawing goes to an
 * off-screen image whose pixels are then counted or compared, so no window is needed. The folder
 * tests build a figure from a name and a folder, ask what it shows, and rewrite a file to see what
 * a second load does. The picture test paints one figure by two routes and bounds the difference
 * between them.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "Brevora/Overlay/ExerciseAssets.hpp"
#include "Brevora/Overlay/ExerciseFigure.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

using Shows = ExerciseFigure::Shows;

// Every message Qt logs while it lives counts as a failure of the test.
class FailOnMessages {
public:
    // The handler is one for the whole process, so the one in place is kept here and put back by
    // the destructor. Two of these must therefore end in the reverse order of their making.
    FailOnMessages() { previous_ = qInstallMessageHandler(&FailOnMessages::record); }
    ~FailOnMessages() { qInstallMessageHandler(previous_); }

private:
    // Static, because Qt takes a plain function pointer. ADD_FAILURE doesn't stop the test, so the
    // remaining figures are still checked after a message.
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) {
        ADD_FAILURE() << "Qt logged: " << message.toStdString();
    }
    QtMessageHandler previous_;
};

QImage drawn(const ExerciseFigure& figure, double side = 240) {
    const int pixels = int(side);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting from transparent makes the alpha channel tell
    // what was drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    figure.paint(painter, QRectF(0, 0, side, side));
    return image;
}

// How many pixels are drawn, and whether every fully covered one is white.
struct Ink {
    int covered = 0;
    bool allWhite = true;
};
Ink inkOf(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Blended edge pixels are skipped, so they neither add to the count nor spoil
            // allWhite. A drawing with no opaque pixel leaves allWhite true, which is why the
            // tests check covered too.
            if (c.alpha() != 255) continue;
            ++ink.covered;
            if (c.red() != 255 || c.green() != 255 || c.blue() != 255) ink.allWhite = false;
        }
    }
    return ink;
}

TEST(ExerciseFigureTests, EveryFigureTheLibraryNamesPlaysAndHasAWhiteStill) {
    const auto catalogue = loadCatalogue(resourceDirectory(), "en");
    ASSERT_TRUE(catalogue);
    std::set<std::string> figures;
    // The set drops repeats, so a figure shared by several versions is tested once.
    for (const auto& version : catalogue->versions()) figures.insert(version.figure);
    // With no names the loop below would pass without checking anything.
    ASSERT_FALSE(figures.empty());

    // Installed after the catalogue has loaded, so only messages from loading and drawing figures
    // fail the test.
    FailOnMessages failOnMessages;
    for (const std::string& name : figures) {
        SCOPED_TRACE(name);
        ExerciseFigure figure(name, true);
        ASSERT_EQ(figure.shows(), Shows::animated);
        QSvgRenderer& renderer = *figure.renderer();
        EXPECT_TRUE(renderer.animated());
        // Looks at a frame 0.7 s in, not the first one: at 30 frames a second that is frame 21.
        renderer.setCurrentFrame(int(0.7 * renderer.framesPerSecond()));
        const QImage later = drawn(figure);
        const Ink animatedInk = inkOf(later);
        EXPECT_GT(animatedInk.covered, 100);
        EXPECT_TRUE(animatedInk.allWhite);

        ExerciseFigure still(name, false);
        ASSERT_EQ(still.shows(), Shows::still);
        const Ink stillInk = inkOf(drawn(still, 200));
        EXPECT_GT(stillInk.covered, 100);
        EXPECT_TRUE(stillInk.allWhite);
    }
}

class ExerciseFigureFolderTests : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder;

    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a figure reads it. Writing a name again replaces its old text. Binary mode keeps
        // the bytes as given.
        std::ofstream(folder.path() / name, std::ios::binary) << text;
    }
    static std::string svg(const char* colour, double x) {
        // The bar runs from x to x + 40 in a box of 100 units, so x = 10 covers 10 to 50 and x =
        // 50 covers 50 to 90.
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><rect x=\"" + std::to_string(x) +
               "\" y=\"10\" width=\"40\" height=\"80\" fill=\"" + colour + "\"/></svg>";
    }
};

TEST_F(ExerciseFigureFolderTests, FallsBackFromTheAnimatedFigureToTheTintedStillToNothing) {
    write("both.svg", svg("currentColor", 10));
    write("both-still.svg", svg("red", 10));
    write("still-only-still.svg", svg("red", 10));
    // The bytes ff and fe never occur in UTF-8, so the file exists but can't be read as a figure.
    // The still beside it must then be shown, just as when the animated file is absent.
    write("bad-text.svg", "<svg \xff\xfe/>");
    write("bad-text-still.svg", svg("blue", 10));

    EXPECT_EQ(ExerciseFigure("both", true, folder.path()).shows(), Shows::animated);
    EXPECT_EQ(ExerciseFigure("both", false, folder.path()).shows(), Shows::still);
    EXPECT_EQ(ExerciseFigure("still-only", true, folder.path()).shows(), Shows::still);
    EXPECT_EQ(ExerciseFigure("bad-text", true, folder.path()).shows(), Shows::still);
    EXPECT_EQ(ExerciseFigure("missing", true, folder.path()).shows(), Shows::nothing);
    EXPECT_EQ(ExerciseFigure("both", true, folder.path() / "nowhere").shows(), Shows::nothing);

    // The still's own red is ignored: a template in white.
    const Ink tinted = inkOf(drawn(ExerciseFigure("still-only", true, folder.path()), 100));
    // At 100 pixels a side the bar covers 40 by 80, or 3200 pixels, so the bound leaves ample
    // room.
    EXPECT_GT(tinted.covered, 1000);
    EXPECT_TRUE(tinted.allWhite);
    // Neither file: nothing drawn at all.
    EXPECT_EQ(inkOf(drawn(ExerciseFigure("missing", true, folder.path()), 100)).covered, 0);
}

TEST_F(ExerciseFigureFolderTests, AnEqualTextKeepsItsRendererAndANewOneReplacesIt) {
    write("move.svg", svg("currentColor", 10));
    ExerciseFigure figure("move", true, folder.path());
    // A freed renderer's address can come back for the next one, so the old renderer is watched, not compared.
    const QPointer<QSvgRenderer> playing = figure.renderer();
    ASSERT_NE(playing, nullptr);
    // The file is unchanged here, so the renderer, and with it the place in the animation, must
    // survive the load.
    figure.load(true);
    EXPECT_EQ(figure.renderer(), playing.data());

    write("move.svg", svg("currentColor", 50));
    figure.load(true);
    ASSERT_NE(figure.renderer(), nullptr);
    // A QPointer turns null when its object is destroyed, so this shows that the old renderer was
    // freed.
    EXPECT_TRUE(playing.isNull());
    // The new renderer draws the new text: its bar starts at x = 50.
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    figure.renderer()->render(&painter);
    painter.end();
    // x = 30 lay inside the old bar and x = 70 outside it, so the two pixels tell the old text
    // from the new.
    EXPECT_EQ(qAlpha(image.pixel(30, 50)), 0);
    EXPECT_GT(qAlpha(image.pixel(70, 50)), 0);

    // No move-still.svg was written, and asking for the still doesn't fall back to the animated
    // file.
    figure.load(false);
    EXPECT_EQ(figure.shows(), Shows::nothing);
}

// Drawn opaque and only moved, the animated figure is copied from a picture of its own made at the painter's
// pixels; it looks as the renderer's own drawing does, at a fraction of a pixel and at twice the pixels.
TEST_F(ExerciseFigureFolderTests, ThePictureOfTheFigureLooksAsTheRenderersOwnDrawing) {
    write("shape.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                       "<circle cx=\"40\" cy=\"55\" r=\"30\" fill=\"currentColor\" fill-opacity=\"0.3\"/>"
                       "<path d=\"M10,90 L90,12\" stroke=\"currentColor\" stroke-width=\"7\"/></svg>");
    const ExerciseFigure figure("shape", true, folder.path());
    ASSERT_EQ(figure.shows(), Shows::animated);
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const auto draw = [&](bool direct) {
            // At a ratio of 2 the image has 260 pixels a side while the painter still works in 130
            // units, so both ratios share the coordinates below.
            QImage image(QSize(130, 130) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            // An opaque ground brings the blending of the translucent circle into the comparison.
            image.fill(QColor(20, 24, 30));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // The square's corner lands at 8.55, 12.1, off the pixel grid, where a copy placed on
            // whole pixels would differ.
            painter.translate(3.3, 7.6);
            const QRectF square(5.25, 4.5, 110, 110);
            if (direct) {
                figure.renderer()->render(&painter, square);
            } else {
                figure.paint(painter, square);
            }
            return image;
        };
        const QImage copied = draw(false);
        const QImage rendered = draw(true);
        int inked = 0;
        // The largest difference in any channel of any pixel, so one bad pixel is enough to fail.
        int furthest = 0;
        for (int y = 0; y < copied.height(); ++y) {
            for (int x = 0; x < copied.width(); ++x) {
                const QRgb a = copied.pixel(x, y);
                const QRgb b = rendered.pixel(x, y);
                furthest = std::max({furthest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                     std::abs(qBlue(a) - qBlue(b))});
                // The circle at 0.3 opacity reaches a red of only about 90 over this ground, so
                // just the stroke counts. Without this count two blank images would agree and
                // pass.
                if (qRed(b) > 200) ++inked;
            }
        }
        EXPECT_GT(inked, int(300 * ratio * ratio));
        EXPECT_LE(furthest, 2);
    }
}

// The colour goes in directly after the root's tag name, past an XML declaration, and text without
// a root comes back unchanged.
TEST(ExerciseAssetsTests, TheRootTakesWhiteAsItsCurrentColour) {
    EXPECT_EQ(ExerciseAssets::inWhite("<?xml version=\"1.0\"?><svg viewBox=\"0 0 1 1\"/>"),
              "<?xml version=\"1.0\"?><svg color=\"#fff\" viewBox=\"0 0 1 1\"/>");
    EXPECT_EQ(ExerciseAssets::inWhite("not an svg"), "not an svg");
}

} // namespace
} // namespace brevora
