/*
 * Checks how the tray icon's picture is built and which colour it takes. A glyph is loaded from a
 * resource directory as a template, with or without a dot, then tinted, and lastly dimmed or
 * faded. The tests read single pixels in points on a square of 18, compare whole pictures with
 * golden images, and check the pulse, the colour choice and the desktop's name as plain functions.
 */
#include <QIcon>
#include <gtest/gtest.h>

#include "Brevora/MenuBar/MenuBarIcon.hpp"
#include "Brevora/Widgets/Tint.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "Tests/Support/Qt/RenderedImage.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

const std::optional<std::filesystem::path> shipped = resourceDirectory();

int alphaAt(const QImage& image, double x, double y) { return colorAt(image, x, y).alpha(); }

// Only alpha counts: a pixel with a colour but no opacity is still blank.
bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() != 0) return false;
    return true;
}

// Icon lookups that find no theme at all, for as long as it lives.
struct NoIconTheme {
    // Initialised before the constructor's body changes the settings, so these hold the values to
    // put back. The settings belong to the whole process and would otherwise carry over into later
    // tests.
    QStringList paths = QIcon::themeSearchPaths();
    QString name = QIcon::themeName();
    NoIconTheme() {
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QStringLiteral("no-theme"));
    }
    ~NoIconTheme() {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(name);
    }
};

} // namespace

TEST(MenuBarIcon, PlainDottedAndDimmedAsTheTrayShowsThem) {
    // At a scale of 2 the 18 points become 36 pixels, and the image carries that ratio with it.
    const QImage key = MenuBarIcon::key(2, shipped);
    const QImage dotted = MenuBarIcon::dotted(2, shipped);
    ASSERT_EQ(key.size(), QSize(36, 36));
    EXPECT_EQ(key.devicePixelRatio(), 2);

    const QImage plain = Tint::tinted(key, Qt::white);
    const QImage withDot = Tint::tinted(dotted, Qt::white);
    // Made from the tinted picture, as dimming changes opacity and not colour.
    const QImage dimmed = MenuBarIcon::dimmed(plain);
    expectMatchesGoldenImage(plain, "MenuBar/key-plain.png");
    expectMatchesGoldenImage(withDot, "MenuBar/key-dotted.png");
    expectMatchesGoldenImage(dimmed, "MenuBar/key-dimmed.png");

    // The bow's ring on the left is glyph, its hole is not.
    EXPECT_EQ(colorAt(plain, 2, 9), QColor(Qt::white));
    EXPECT_EQ(alphaAt(plain, 5.5, 9), 0);
    // The dot fills the top-right corner's 6-point square at its centre, with a clear ring cut around it.
    EXPECT_EQ(alphaAt(plain, 15, 3), 0);
    // The dot's square spans 12 to 18 across and 0 to 6 down, so its centre is at 15, 3.
    EXPECT_EQ(colorAt(withDot, 15, 3), QColor(Qt::white));
    // 0.8 points below the dot's lower edge, inside the ring cut out of the glyph.
    EXPECT_EQ(alphaAt(withDot, 15, 6.8), 0) << "the gap under the dot";
    EXPECT_EQ(colorAt(withDot, 2, 9), QColor(Qt::white)) << "the rest of the glyph stays";

    // Dimmed keeps the shape at part of its strength.
    EXPECT_NEAR(colorAt(dimmed, 2, 9).alphaF(), MenuBarIcon::dimmedOpacity, 0.01);
    EXPECT_EQ(alphaAt(dimmed, 5.5, 9), 0);
}

TEST(MenuBarIcon, TheTemplateTakesAnyColourAndOpacity) {
    const QImage key = MenuBarIcon::key(1, shipped);
    // The tint gives the glyph's solid parts full opacity, so fading by 0.4 leaves an alpha of 0.4
    // there and the red still at 200. The tolerances allow for rounding to eight bits.
    const QImage red = MenuBarIcon::faded(Tint::tinted(key, QColor(200, 0, 0)), 0.4);
    const QColor pixel = red.pixelColor(2, 9);
    EXPECT_NEAR(pixel.alphaF(), 0.4, 0.01);
    EXPECT_NEAR(pixel.redF(), 200.0 / 255, 0.02);
    EXPECT_EQ(pixel.green(), 0);
}

TEST(MenuBarIcon, WithoutTheShippedGlyphOrATheme) {
    TemporaryDirectory empty;
    // Set up before the first lookup; otherwise an icon theme on the machine running the test
    // might supply a glyph.
    NoIconTheme noTheme;
    const QImage key = MenuBarIcon::key(1, empty.path());
    EXPECT_EQ(key.size(), QSize(18, 18));
    EXPECT_TRUE(isBlank(key));
    EXPECT_TRUE(isBlank(MenuBarIcon::dotted(1, empty.path()))) << "no dot on nothing";
    // No directory at all must give the same blank picture as an empty one.
    EXPECT_TRUE(isBlank(MenuBarIcon::key(1, std::nullopt)));
}

TEST(MenuBarIcon, PulseAlphaOverOnePeriod) {
    // The period is 1.2 seconds: full at 0, down to 0.4 at the half, 0.6, and back. 1.5 lies 0.3
    // into the second period and gives 0.7 again.
    const struct {
        double t;
        double alpha;
    } cases[] = {{0, 1.0}, {0.3, 0.7}, {0.6, 0.4}, {0.9, 0.7}, {1.2, 1.0}, {1.5, 0.7}};
    for (const auto& c : cases) EXPECT_NEAR(MenuBarIcon::pulseAlpha(c.t), c.alpha, 1e-9) << "t = " << c.t;
}

TEST(MenuBarIcon, GlyphColourFollowsThePanel) {
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, QColor(30, 30, 40));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    const struct {
        const char* name;
        bool gnome;
        // A reference, so both palettes must outlive the table. On a dark palette the glyph is
        // pure white and not the palette's own text colour of 230.
        const QPalette& palette;
        QColor expected;
    } cases[] = {
        {"GNOME's top bar is dark in every scheme", true, light, Qt::white},
        {"GNOME, dark", true, dark, Qt::white},
        {"a dark palette elsewhere", false, dark, Qt::white},
        {"a light palette elsewhere takes its text colour", false, light, QColor(30, 30, 40)},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuBarIcon::glyphColour(c.gnome, c.palette), c.expected) << c.name;
}

// The value is a list parted by colons. One whole entry must be GNOME, in either case of letters,
// so "GNOME-Classic" alone does not count.
TEST(MenuBarIcon, GnomeAmongTheCurrentDesktops) {
    const struct {
        const char* desktop;
        bool gnome;
    } cases[] = {{"GNOME", true},  {"ubuntu:GNOME", true}, {"GNOME-Flashback:GNOME", true}, {"gnome", true},
                 {"KDE", false},   {"", false},            {"GNOME-Classic", false},        {"X-Cinnamon", false}};
    for (const auto& c : cases) EXPECT_EQ(MenuBarIcon::isGnome(c.desktop), c.gnome) << c.desktop;
}
