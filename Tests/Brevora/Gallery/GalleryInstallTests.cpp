/*
 * Renders the install section of the gallery into a temporary folder and checks what comes back:
 * file names, captions, failures, picture sizes and colours. A watcher on the application's events
 * runs alongside the main render, so the same test also proves that drawing puts no native window
 * up and leaves no panel or message box behind. The bar's fill is measured from pixels, with a
 * second panel supplying the bar's place. Another test replaces the writer to make one file fail,
 * and the last one checks the lookup from look names to appearances.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryCapture.hpp"
#include "Brevora/Gallery/GalleryInstall.hpp"
#include "Brevora/Install/InstallPanel.hpp"
#include "Brevora/Widgets/ApplicationIcon.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QWindow>
#include <gtest/gtest.h>

namespace brevora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

// Counts the widgets shown and the native windows shown while it lives.
class ShowWatch : public QObject {
public:
    // A filter on the application object sees the events of the main thread's objects before they
    // do, so the panels need not be known to the watcher. It must be created before the render it
    // watches.
    ShowWatch() { qApp->installEventFilter(this); }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    int widgetsShown = 0;
    int windowsShown = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // A child widget is shown along with its window, so without the isWindow test a single
            // panel would add one for each of its labels and buttons.
            if (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow()) ++widgetsShown;
            if (object->isWindowType()) ++windowsShown;
        }
        // A window that is both shown and exposed adds two here. That does no harm while the
        // expected number is zero, but the field is no exact count of windows.
        if (event->type() == QEvent::Expose && object->isWindowType()) ++windowsShown;
        // False passes the event on, so watching does not change how the panels are shown or
        // drawn.
        return false;
    }
};

// The top-level list holds hidden widgets too, so a panel that was closed but not destroyed still
// counts.
int installWindowsLeft() {
    int left = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<InstallPanel*>(widget) || qobject_cast<QMessageBox*>(widget)) ++left;
    return left;
}

std::vector<std::string> files(const GalleryAll::Section& section) {
    std::vector<std::string> result;
    for (const auto& shot : section.shots) result.push_back(shot.file);
    return result;
}

TEST(GalleryInstallGroup, DrawsThePanelInBothLooksAndTheAlertInLightWithoutShowingAWindow) {
    TemporaryDirectory folder;
    // Set up before the render, as shows that came earlier would go unseen.
    ShowWatch watch;
    // A look the lookup does not know costs neither a shot nor a line.
    const auto rendered = GalleryAll::renderInstall(folder.path(), {"light", "sepia", "dark"});
    EXPECT_TRUE(rendered.failures.empty());
    EXPECT_EQ(files(rendered.section),
              (std::vector<std::string>{"install-panel-light.png", "install-panel-opening-light.png",
                                        "install-failed-light.png", "install-failed-not-opened-light.png",
                                        "install-panel-dark.png", "install-panel-opening-dark.png"}));
    // The checks by index below would read past the end on a shorter list, so the test stops here.
    ASSERT_EQ(rendered.section.shots.size(), 6u);
    EXPECT_EQ(rendered.section.shots[0].caption, "The install panel while the copy runs (40%) \u00B7 light");
    EXPECT_EQ(rendered.section.shots[3].caption,
              "Installed but it didn't open: Open it from /opt/Brevora or ~/.local/opt/Brevora. \u00B7 light");
    EXPECT_EQ(rendered.section.shots[5].caption,
              "The install panel while the installed copy opens: the bar moves without end \u00B7 dark");
    EXPECT_EQ(rendered.section.title, "Install");
    EXPECT_EQ(rendered.section.width, 380);
    EXPECT_FALSE(rendered.section.note.empty());

    for (const auto& file : files(rendered.section)) {
        const QImage image(QString::fromStdString((folder / file).string()));
        ASSERT_FALSE(image.isNull()) << file;
        if (file.starts_with("install-panel")) {
            EXPECT_EQ(image.width(), 360) << file;
            // The height has only a lower bound, which leaves room for fonts that set the text
            // taller.
            EXPECT_GE(image.height(), 148) << file;
        }
    }
    const QImage dark(QString::fromStdString((folder / "install-panel-dark.png").string()));
    EXPECT_EQ(dark.pixel(1, 1), windowColorOf(Appearance::dark).rgb());

    // One show per shot: four in light and two in dark. The zero below it means that none of these
    // reached a native window.
    EXPECT_EQ(watch.widgetsShown, 6);
    EXPECT_EQ(watch.windowsShown, 0);
    EXPECT_EQ(installWindowsLeft(), 0);
}

TEST(GalleryInstallGroup, AFileThatCannotBeWrittenCostsOnlyItsShot) {
    TemporaryDirectory folder;
    // The writer answers with the reason when it fails and with nullopt when it succeeds. Here the
    // first of the dark look's two files fails, and the second must still be filed.
    const auto rendered = GalleryAll::renderInstall(
        folder.path(), {"dark"}, [](const fs::path& path, const QByteArray&) -> std::optional<std::string> {
            if (path.filename() == "install-panel-dark.png") return "Permission denied";
            return std::nullopt;
        });
    EXPECT_EQ(rendered.failures, std::vector<std::string>{"Couldn't write install-panel-dark.png: Permission denied"});
    EXPECT_EQ(files(rendered.section), std::vector<std::string>{"install-panel-opening-dark.png"});
}

// The share of the bar's length drawn in the accent colour, along its middle.
double filledShare(const QImage& shot) {
    // This panel is never shown. Activating its layout by hand gives the bar its geometry, which
    // is then used as pixel coordinates in the shot, so the shot must be drawn at one pixel a
    // point.
    InstallPanel panel(applicationIcon());
    panel.layout()->activate();
    const QRect bar = panel.bar()->geometry();
    int filled = 0;
    for (int x = bar.left(); x <= bar.right(); ++x) {
        const QColor colour = shot.pixelColor(x, bar.center().y());
        // A grey or white pixel has nearly equal red and blue, so it stays under the margin of 80
        // and counts as unfilled.
        if (colour.blue() > colour.red() + 80) ++filled;
    }
    return double(filled) / bar.width();
}

TEST(GalleryInstallPanel, DrawsTheBarToItsProgressClampedToTheWholeBar) {
    struct Case {
        double progress;
        double share;
    };
    // The last two cases lie outside the range: -0.5 must draw an empty bar and 1.5 a full one.
    // The tolerance of 0.03 leaves room for the bar's ends and for rounding.
    for (const auto& [progress, share] : {Case{0.4, 0.4}, Case{-0.5, 0}, Case{1.5, 1}}) {
        const QImage shot = GalleryInstall::panel(progress, Appearance::light);
        ASSERT_FALSE(shot.isNull());
        EXPECT_NEAR(filledShare(shot), share, 0.03) << "progress " << progress;
    }
}

TEST(GalleryCapture, KnowsTheTwoLooksByName) {
    EXPECT_EQ(GalleryCapture::appearanceNamed("light"), Appearance::light);
    EXPECT_EQ(GalleryCapture::appearanceNamed("dark"), Appearance::dark);
    // The lookup is case-sensitive, and an unknown or empty name gives nullopt instead of falling
    // back to a look.
    EXPECT_EQ(GalleryCapture::appearanceNamed("Dark"), std::nullopt);
    EXPECT_EQ(GalleryCapture::appearanceNamed(""), std::nullopt);
}

} // namespace
} // namespace brevora
