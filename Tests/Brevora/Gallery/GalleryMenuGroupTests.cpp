/*
 * Checks the gallery's menu group at two levels. The sheet is drawn for real and measured by its
 * pixels, with the layout worked out in points and doubled. The group's own steps then run with a
 * picture and a writer supplied by the test, which keeps the written bytes in memory and can
 * refuse one file by name. Failures, filed groups and written files are read back from the gallery
 * object and the run after rendering.
 */
#include "Brevora/Widgets/Appearance.hpp"
#include "Brevora/Gallery/GalleryMenuGroup.hpp"
#include "Brevora/Gallery/GalleryMenuText.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QPalette>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brevora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

// Runs of panel white down one pixel column, each at least a few points long: one per card in that column.
int panelsDown(const QImage& image, int x) {
    // A run grows while the pixels are pure white and is judged when another colour ends it. It
    // must reach 20 pixels, which is 10 points at this scale, so white gaps between letters or
    // thin lines are not taken for cards.
    int panels = 0;
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) == qRgb(255, 255, 255)) {
            ++run;
        } else {
            if (run >= 20) ++panels;
            run = 0;
        }
    }
    // A run that reaches the bottom edge has no other colour to end it, so it is judged here.
    return panels + (run >= 20 ? 1 : 0);
}

TEST(GalleryMenuSheet, IsLightFourRowsOfThreeCardsAtTwoPixelsAPoint) {
    const QPalette desktop = QApplication::palette();
    // A dark palette is set for the drawing alone, to show that the sheet stays light whatever the
    // desktop uses. It is put back before the first assertion, because a failed ASSERT returns at
    // once and would leave later tests dark.
    QApplication::setPalette(paletteOf(Appearance::dark));
    const QImage sheet = GalleryMenuGroup::sheet(GalleryStage::menuStates());
    QApplication::setPalette(desktop);

    ASSERT_FALSE(sheet.isNull());
    // Padding of 28 on both sides, three cards of 330 and two gaps of 24 make 1094 points, or 2188
    // pixels.
    EXPECT_EQ(sheet.width(), 2188);
    EXPECT_EQ(sheet.pixel(0, 0), qRgb(242, 242, 242));
    EXPECT_EQ(sheet.pixel(sheet.width() - 1, sheet.height() - 1), qRgb(242, 242, 242));
    // A column just inside each card's panel, left of its rows: twelve cards read 4, 4 and 4 from left to
    // right.
    const auto column = [](int card) { return int((28 + card * (330 + 24) + 3) * 2); };
    // The three columns lie at x = 62, 770 and 1478: for the second card, 28 + 354 + 3 = 385
    // points, doubled.
    EXPECT_EQ(panelsDown(sheet, column(0)), 4);
    EXPECT_EQ(panelsDown(sheet, column(1)), 4);
    EXPECT_EQ(panelsDown(sheet, column(2)), 4);
    // Nothing is drawn past the last card's right edge but the padding.
    for (int y = 0; y < sheet.height(); y += 7)
        ASSERT_EQ(sheet.pixel(2188 - 2 * 28 + 2, y), qRgb(242, 242, 242));
}

// A run of the menu group alone, its files and the picture the test's own.
struct MenuRun {
    // The closures made by group() hold a pointer to this run, so the run must stay where it is
    // and outlive the group.
    TemporaryDirectory root;
    std::map<std::string, QByteArray> written;
    std::optional<std::string> failWith;
    // Setting this to nullopt makes the picture step report that nothing could be drawn.
    std::optional<QByteArray> picture = QByteArray("png");
    GalleryAll::Members members;

    // Starts from the standard members and replaces the clock with a fixed date and the line
    // printer with one that does nothing, so a run does not depend on the time and adds no output.
    MenuRun() {
        members = GalleryAll::Members::standard();
        members.now = [] { return Date{}; };
        members.printLine = [](const std::string&) {};
    }

    // No file has an empty name, so the default lets every write succeed. The name is captured by
    // value because the returned group is used after this call has ended.
    GalleryMenuGroup group(const std::string& unwritable = "") {
        return {.picture = [this](const std::vector<GalleryStage::MenuState>&) { return picture; },
                .write = [this, unwritable](const fs::path& path,
                                            const QByteArray& data) -> std::optional<std::string> {
                    const std::string name = path.filename().string();
                    if (name == unwritable) return "Permission denied";
                    // A refused file never gets this far, so a name missing from the map means
                    // that no write of it succeeded.
                    written[name] = data;
                    return std::nullopt;
                }};
    }
};

std::vector<std::string> groupTitles(const GalleryAll& all) {
    std::vector<std::string> titles;
    for (const auto& group : all.groups())
        titles.push_back(group.title);
    return titles;
}

TEST(GalleryMenuGroup, WritesTheTextThenThePictureAndFilesOneMenuSection) {
    MenuRun run;
    GalleryAll all(run.root.path(), {}, run.members);
    run.group().render(all);
    EXPECT_TRUE(all.failures().empty());
    const std::string text = galleryMenuText(GalleryStage::menuStates());
    // The byte array is built with the text's full size, so the comparison covers the whole text
    // and does not stop at a null byte.
    EXPECT_EQ(run.written["menu.txt"], QByteArray(text.data(), qsizetype(text.size())));
    EXPECT_EQ(run.written["menu.png"], "png");
    // Exactly one group must exist before its first section is read below.
    ASSERT_EQ(all.groups().size(), 1u);
    const auto& section = all.groups()[0].sections.at(0);
    EXPECT_EQ(all.groups()[0].title, "Menu");
    EXPECT_EQ(section.title, "Menu");
    EXPECT_EQ(section.width, 1100);
    EXPECT_EQ(section.note,
              "A text rendering of MenuModel per state (the desktop's tray host draws the real menu, out of an off-screen "
              "run's reach). "
              "Status lines in secondary colour; the icon's state below each. Also in menu.txt.");
    EXPECT_EQ(section.shots, (std::vector<GalleryAll::Shot>{
                                 {"menu.png", "The menu, the icon and the window's footer, per state"}}));
}

// Whether the group is filed depends on the picture being drawn, not on the writes. With either
// file unwritable the Menu group still appears beside the failure line, while a picture that
// cannot be drawn leaves the text written and no group at all.
TEST(GalleryMenuGroup, EachFailureCostsOnlyItsOwnFile) {
    {
        SCOPED_TRACE("menu.txt unwritable");
        MenuRun run;
        GalleryAll all(run.root.path(), {}, run.members);
        run.group("menu.txt").render(all);
        EXPECT_EQ(all.failures(), std::vector<std::string>{"Couldn't write menu.txt: Permission denied"});
        EXPECT_TRUE(run.written.contains("menu.png"));
        EXPECT_EQ(groupTitles(all), std::vector<std::string>{"Menu"});
    }
    {
        SCOPED_TRACE("no picture");
        MenuRun run;
        run.picture = std::nullopt;
        GalleryAll all(run.root.path(), {}, run.members);
        run.group().render(all);
        EXPECT_EQ(all.failures(), std::vector<std::string>{"Couldn't render menu.png"});
        EXPECT_TRUE(run.written.contains("menu.txt"));
        // With nothing drawn there are no bytes to hand over, so the writer must not be called for
        // this file.
        EXPECT_FALSE(run.written.contains("menu.png"));
        EXPECT_TRUE(all.groups().empty());
    }
    {
        SCOPED_TRACE("menu.png unwritable");
        MenuRun run;
        GalleryAll all(run.root.path(), {}, run.members);
        run.group("menu.png").render(all);
        EXPECT_EQ(all.failures(), std::vector<std::string>{"Couldn't write menu.png: Permission denied"});
        EXPECT_EQ(groupTitles(all), std::vector<std::string>{"Menu"});
    }
}

// Decodes the standard picture as PNG and compares its width and corner colour with those the
// sheet has, which ties the encoded bytes to the same drawing.
TEST(GalleryMenuGroup, StandardPictureIsThePngOfTheSheet) {
    const auto data = GalleryMenuGroup::standard().picture(GalleryStage::menuStates());
    ASSERT_TRUE(data);
    const QImage image = QImage::fromData(*data, "PNG");
    EXPECT_EQ(image.width(), 2188);
    EXPECT_EQ(image.pixel(0, 0), qRgb(242, 242, 242));
}

} // namespace
} // namespace brevora
