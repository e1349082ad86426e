/*
 * Exercises small window widgets by laying them out or rendering them to an image, then comparing
 * geometry, pixels and accessible text with worked values. Chips are drawn through one helper that
 * fixes the light appearance, so a sampled colour changes only with the chip's state and the
 * desktop settings passed in. FigureCache keeps static state: choosing a folder restarts its load
 * count, so the order of lookups and folder changes in its test matters.
 */
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Window/AccentFill.hpp"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QWidget>

#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Window/Caption.hpp"
#include "Brevora/Window/Chip.hpp"
#include "Brevora/Overlay/FigureCache.hpp"
#include "Brevora/Window/FigureImage.hpp"
#include "Brevora/Window/FlowLayout.hpp"
#include "Brevora/Window/TagView.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Tests/Support/Qt/RenderedImage.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// A fixed-size box standing for a chip of known size.
QWidget* box(int width, int height) {
    // Made without a parent, so the caller has to hand it to an owner such as a layout.
    auto* widget = new QWidget;
    widget->setFixedSize(width, height);
    return widget;
}

// A chip of its natural size, drawn over white in a context.
QImage chipImage(Chip& chip, const DesktopSettings& desktop = {}, double ratio = 1) {
    // Nothing lays the chip out here, so it is resized by hand before drawing. The same chip can
    // be drawn again after each change of state.
    ViewContext::set(&chip, {.appearance = Appearance::light, .desktop = desktop});
    chip.resize(chip.sizeHint());
    return renderWidget(chip, ratio, Qt::white);
}

// HSL lightness from 0 to 255, so tests can ask for darker or lighter without naming exact
// colours.
int lightness(const QColor& colour) { return colour.lightness(); }

} // namespace

TEST(FlowLayout, RowsFollowTheWidthAndShortChipsAreCentred) {
    QWidget holder;
    auto* flow = new FlowLayout(&holder, 6, 6);
    EXPECT_EQ(flow->sizeHint(), QSize(0, 0));
    EXPECT_EQ(flow->heightForWidth(96), 0);
    QWidget* first = box(40, 22);
    QWidget* second = box(50, 30);
    QWidget* third = box(60, 26);
    flow->addWidget(first);
    flow->addWidget(second);
    flow->addWidget(third);
    // Open width: one row.
    EXPECT_EQ(flow->sizeHint(), QSize(40 + 6 + 50 + 6 + 60, 30));
    // The first two boxes fill 96 exactly, 40 + 6 + 50, so only the third wraps. Rows of 30 and 26
    // with a gap of 6 give the height of 62.
    EXPECT_EQ(flow->sizeFor(96), QSize(96, 30 + 6 + 26));
    EXPECT_EQ(flow->heightForWidth(96), 62);
    flow->setGeometry(QRect(10, 20, 96, 62));
    // The first row is 30 high, so the box of 22 drops by (30 - 22) / 2 = 4, from 20 to 24. The
    // third starts at 20 + 30 + 6 = 56.
    EXPECT_EQ(first->geometry(), QRect(10, 24, 40, 22));
    EXPECT_EQ(second->geometry(), QRect(56, 20, 50, 30));
    EXPECT_EQ(third->geometry(), QRect(10, 56, 60, 26));
    // Nothing is shrunk: the widest chip is the least width.
    EXPECT_EQ(flow->minimumSize().width(), 60);
}

TEST(Chip, AClickAsksForTheOtherStateAndTheOwnerDecides) {
    Chip chip(QStringLiteral("Neck"));
    QSignalSpy flipped(&chip, &Chip::flipped);
    chip.click();
    ASSERT_EQ(flipped.size(), 1);
    // The signal carries the state asked for, while the chip itself stays off until setOn is
    // called.
    EXPECT_TRUE(flipped.at(0).at(0).toBool());
    EXPECT_FALSE(chip.isOn());
    chip.setOn(true);
    chip.click();
    // Index 1 is the second click's request. Had setOn emitted the signal too, its true would
    // stand here instead.
    EXPECT_FALSE(flipped.at(1).at(0).toBool());
    // Spoken as a toggle with the window's on and off words.
    EXPECT_EQ(chip.accessibleFacts().value.toStdString(), Strings::Window::A11y::on());
    chip.setOn(false);
    EXPECT_EQ(chip.accessibleFacts().value.toStdString(), Strings::Window::A11y::off());
    EXPECT_EQ(chip.accessibleFacts().name, QStringLiteral("Neck"));
}

TEST(Chip, SizeKeepsTheMinimumWidthAndHeight) {
    // A narrow letter is held at the minimum width; a wide one takes its padded label.
    Chip letter(QStringLiteral("I"), 28);
    EXPECT_EQ(letter.sizeHint().width(), 28);
    Chip wideLetter(QStringLiteral("W"), 28);
    EXPECT_GT(wideLetter.sizeHint().width(), 28);
    EXPECT_GE(letter.sizeHint().height(), 22);
    Chip wide(QStringLiteral("Shoulders & upper back"));
    EXPECT_GT(wide.sizeHint().width(), 100);
}

TEST(Chip, DisabledFadesAndKeepsItsLookPressedDarkensOutlineOnlyAtIncreasedContrast) {
    Chip chip(QStringLiteral("Hips"));
    chip.setOn(true);
    const QImage on = chipImage(chip);
    const QSize size = chip.size();
    // Sampled at mid-width but only 3 pixels down, to read the fill rather than the label.
    const QColor fill = colorAt(on, size.width() / 2.0, 3);
    EXPECT_EQ(fill.rgb(), MainWindowStyle::of(Appearance::light).chipOnFill.rgb());

    chip.setEnabled(false);
    const QColor faded = colorAt(chipImage(chip), size.width() / 2.0, 3);
    // The same hue over white at 0.55.
    const QColor expected = MainWindowStyle::of(Appearance::light).chipOnFill;
    // Fading keeps 0.55 of each channel's distance from white: a channel of 55 would become 255 -
    // 0.55 * 200 = 145. The tolerance of 3 absorbs rounding in blending.
    EXPECT_NEAR(faded.red(), 255 - 0.55 * (255 - expected.red()), 3);
    EXPECT_NEAR(faded.blue(), 255 - 0.55 * (255 - expected.blue()), 3);

    chip.setEnabled(true);
    chip.setDown(true);
    EXPECT_LT(lightness(colorAt(chipImage(chip), size.width() / 2.0, 3)), lightness(fill));
    chip.setDown(false);

    chip.setOn(false);
    const double edgeX = size.width() / 2.0;
    // Half a pixel down falls in the topmost row, where an outline would be drawn; the sample at 5
    // further down lies inside it.
    const QColor plainEdge = colorAt(chipImage(chip, {}), edgeX, 0.5);
    const QColor outlinedEdge = colorAt(chipImage(chip, {.increaseContrast = true}), edgeX, 0.5);
    // The margin demands an edge more than 40 lightness levels darker, so a barely visible outline
    // fails.
    EXPECT_LT(lightness(outlinedEdge) + 40, lightness(plainEdge));
    // Inside the outline the fill is the same.
    EXPECT_EQ(colorAt(chipImage(chip, {}), edgeX, 5).rgb(),
              colorAt(chipImage(chip, {.increaseContrast = true}), edgeX, 5).rgb());
}

TEST(Chip, ALightAccentIsDarkenedForTheWhiteLabel) {
    const QColor yellow = QColor::fromRgbF(1.0f, 0.8f, 0.0f);
    const QColor fill = MainWindowStyle::fillForWhiteLabel(yellow);
    const AccentFill::RGB rgb{fill.redF(), fill.greenF(), fill.blueF()};
    EXPECT_GE(AccentFill::whiteContrast(rgb), AccentFill::minimumContrast - 0.01);
    EXPECT_LT(fill.lightness(), yellow.lightness());
    // The hue is kept: still more red than green, with no blue.
    EXPECT_GT(fill.red(), fill.green());
    // One level of blue is allowed for rounding when the colour is scaled.
    EXPECT_LE(fill.blue(), 1);
    // A dark enough accent is used as it is; an invalid one falls back to the platform's blue.
    const QColor blue = QColor::fromRgbF(0, 0.3f, 0.7f);
    EXPECT_EQ(MainWindowStyle::fillForWhiteLabel(blue).rgb(), blue.rgb());
    // Both sides pass through the same function, so the comparison holds even if the fallback blue
    // is itself darkened.
    EXPECT_EQ(MainWindowStyle::fillForWhiteLabel(QColor()).rgb(),
              MainWindowStyle::fillForWhiteLabel(QColor::fromRgbF(0, 0.478f, 1)).rgb());
}

TEST(FigureCache, AMissingFigureDrawsAnEmptySquareAndIsNeverTriedAgain) {
    TemporaryDirectory folder;
    FigureCache::setFolder(folder.path());
    EXPECT_EQ(FigureCache::still("row-dumbbell"), nullptr);
    EXPECT_EQ(FigureCache::still("row-dumbbell"), nullptr);
    // Two lookups but one load: the failure is remembered, and the widget below adds no further
    // attempt.
    EXPECT_EQ(FigureCache::loads(), 1);

    FigureImage missing(std::string("row-dumbbell"), 28);
    const QImage drawn = renderWidget(missing, 2);
    // A side of 28 at a pixel ratio of 2 gives 56 device pixels, so (28, 28) is the middle of the
    // image.
    EXPECT_EQ(drawn.size(), QSize(56, 56));
    EXPECT_EQ(drawn.pixelColor(28, 28).alpha(), 0);
    EXPECT_EQ(FigureCache::loads(), 1);
    FigureImage none(std::nullopt, 28);
    EXPECT_EQ(none.size(), QSize(28, 28));
    EXPECT_EQ(FigureCache::loads(), 1);

    // A shipped figure is read once and drawn in the text colour.
    FigureCache::setFolder(sourcePath("Resources/Exercises"));
    // The count is 1 after these lookups, not 2, because setFolder started it afresh.
    ASSERT_NE(FigureCache::still("push-ups"), nullptr);
    ASSERT_NE(FigureCache::still("push-ups"), nullptr);
    EXPECT_EQ(FigureCache::loads(), 1);
    FigureImage shown(std::string("push-ups"), 28);
    ViewContext::set(&shown, {.appearance = Appearance::dark});
    const QImage figure = renderWidget(shown, 2);
    int inked = 0;
    for (int y = 0; y < figure.height(); ++y) {
        for (int x = 0; x < figure.width(); ++x) {
            const QColor pixel = figure.pixelColor(x, y);
            // Only nearly opaque pixels are judged, which leaves out the soft edges of the
            // drawing.
            if (pixel.alpha() > 200) {
                ++inked;
                EXPECT_GT(pixel.lightness(), 200) << "dark appearance draws light figures";
            }
        }
    }
    // Without this, a blank image would pass, since the loop would have checked no pixel.
    EXPECT_GT(inked, 20);
    // The folder outlives this test as static state, so it is cleared for whichever test runs
    // next.
    FigureCache::setFolder(std::nullopt);
}

TEST(Caption, WrapsWithTypographicQuotesAndTagsAreReadByTheirText) {
    Caption caption("Don't \"wait\"");
    // The apostrophe inside the word becomes a right single quote, while the straight pair becomes
    // an opening and a closing double quote.
    EXPECT_EQ(caption.text(), QString::fromUtf8("Don\u2019t \u201Cwait\u201D"));
    EXPECT_TRUE(caption.wordWrap());
    TagView tag(QStringLiteral("Beta"));
    EXPECT_EQ(tag.accessibleName(), QStringLiteral("Beta"));
    EXPECT_GT(tag.sizeHint().width(), 10);
}
