/*
 * Checks the gallery's pictures of the main window, drawn through replaceable seams for opening
 * and removing defaults, looking up a look, capturing and writing. WindowGroupRun points the
 * defaults at a temporary folder and replaces the capture with one that notes each window and
 * returns a plain image. The tests call WindowGallery::render or GalleryAll::renderWindow, then
 * compare sections, failures, files and noted windows in drawing order. Gallery mode has to be on
 * before a window is built and last until the run is over. The final test lets the real capture
 * draw some of the windows and counts any shown on the way.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryWindowSeams.hpp"
#include "Brevora/Gallery/WindowGallery.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Widgets/Appearance.hpp"
#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Gallery/GalleryCapture.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Window/MainWindowView.hpp"

namespace brevora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

// Gallery mode for the scope, so that the view chooses between its stand-in and its real sidebar.
class GalleryMode {
public:
    // The tests declare this object first, so it is destroyed last and the variable holds for as
    // long as the run and its windows.
    GalleryMode() { qputenv(Gallery::allVariable, "/tmp/unused"); }
    ~GalleryMode() { qunsetenv(Gallery::allVariable); }
};

// What a window looked like when it was captured.
struct Seen {
    // The fields are in the order in which plain fills them; a new one has to be added at the same
    // place in both.
    std::string title;
    QSize size;
    QSize minimum;
    Appearance appearance;
    bool visible;
    // The agent rows handed to the view, or empty when the view was given none.
    std::optional<std::vector<AgentRow>> rows;
    // False also when the window holds no MainWindowView.
    bool standIn;
};

// The window shots over a defaults folder of the test's own, captured as one plain colour unless told otherwise.
struct WindowGroupRun {
    // Has to come before the two paths below, which are built from it in order of declaration. It
    // also owns the folder, so the files last as long as the run.
    TemporaryDirectory root;
    fs::path defaults = root / "defaults";
    fs::path output = root / "gallery";
    // One entry per capture, in capture order; the first test relies on this to match entries with
    // shots by index.
    std::vector<Seen> seen;
    // Counts the calls to open a suite, whatever they return, which tells how many models were
    // made.
    int opens = 0;
    // Starts from the real seams, so a test that replaces none of the others still writes real
    // files and knows both looks.
    GalleryWindowSeams seams = GalleryWindowSeams::standard();
    // Plays the part of the user's own settings, which a gallery run must leave byte for byte as
    // they are.
    const std::string standardFile = "{\"sound\": false}\n";

    WindowGroupRun() {
        fs::create_directories(defaults);
        fs::create_directories(output);
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement.
        std::ofstream(defaults / "app.brevora.mac.json") << standardFile;
        const fs::path folder = defaults;
        // Holds a copy of the path; the removal goes to the test's folder and not to the place
        // where a real launch keeps its settings.
        seams.defaults.remove = [folder](const std::string& suite) {
            FileUserDefaults::removePersistentDomain(folder, suite);
        };
        // This lambda and the capture below hold a pointer to the run, so the run must stay where
        // it was built while its seams are in use.
        seams.defaults.open = [this, folder](const std::string& suite) -> std::shared_ptr<UserDefaults> {
            ++opens;
            return std::make_shared<FileUserDefaults>(folder, suite);
        };
        seams.capture = [this](QWidget& window, Appearance appearance) { return plain(window, appearance); };
    }

    // Replaces the real capture: notes the state of the window and returns an image filled with
    // the look's window colour. The image is not null, which the gallery takes as a successful
    // capture.
    QImage plain(QWidget& window, Appearance appearance) {
        // The view can sit at any depth in the window, so all descendants are searched and told
        // apart by their C++ type.
        const auto views = window.findChildren<QWidget*>();
        const auto view = std::find_if(views.begin(), views.end(),
                                       [](QWidget* w) { return dynamic_cast<MainWindowView*>(w) != nullptr; });
        seen.push_back({window.windowTitle().toStdString(), window.size(), window.minimumSize(), appearance,
                        window.isVisible(), ViewContext::of(&window).agentRowsFixture,
                        view != views.end() && static_cast<MainWindowView*>(*view)->usesStandIn()});
        QImage image(window.size(), QImage::Format_ARGB32);
        image.fill(windowColorOf(appearance));
        return image;
    }

    // Only the standard file is left in the folder, as it was.
    void expectOnlyTheUsersFile() const {
        // Suites opened by the run keep their files in this same folder, so one that was not
        // removed afterwards shows up as an extra name.
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(defaults)) files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{"app.brevora.mac.json"});
        EXPECT_EQ(testing::readFile(defaults / "app.brevora.mac.json"), standardFile);
    }
};

// Keeps the order of the shots, so comparing the result checks the order as well as the names.
std::vector<std::string> filesOf(const GalleryAll::Section& section) {
    std::vector<std::string> files;
    for (const auto& shot : section.shots) files.push_back(shot.file);
    return files;
}

// Loaded on first use and then shared by the tests. It comes from the source tree, not from the
// build's resources.
const std::optional<Catalogue>& library() {
    static const std::optional<Catalogue> loaded = Catalogue::load(testing::sourcePath("data/exercise-library.json"));
    return loaded;
}

TEST(WindowGalleryGroup, DrawsThePassesInOrderEachStateOnItsOwnWindowAndLeavesNoSuite) {
    const GalleryMode mode;
    WindowGroupRun gallery;
    // The plain capture makes this quick, but the windows, models and files are real.
    const auto result = WindowGallery::render(gallery.output, library(), {}, gallery.seams);
    EXPECT_EQ(result.failures, std::vector<std::string>{});
    ASSERT_EQ(result.sections.size(), 3u);
    EXPECT_EQ(result.sections[0].title, "Window states");
    EXPECT_EQ(result.sections[1].title, "Window at its minimum size");
    EXPECT_EQ(result.sections[2].title, "Window with its real sidebar");
    EXPECT_EQ(result.sections[0].width, 380);
    EXPECT_EQ(result.sections[1].width, 340);
    EXPECT_EQ(result.sections[2].width, 380);
    for (const auto& section : result.sections) EXPECT_FALSE(section.note.empty()) << section.title;
    // Eleven states give 17 files: six are drawn light and dark, five light alone. The two looks
    // of a state stand next to each other, and the index checks further down count on that.
    EXPECT_EQ(filesOf(result.sections[0]),
              (std::vector<std::string>{
                  "window-exercises-pair-light.png", "window-exercises-pair-dark.png",
                  "window-schedule-default-light.png", "window-schedule-default-dark.png",
                  "window-schedule-pace-own-light.png", "window-schedule-pace-cant-fit-light.png",
                  "window-schedule-pace-no-limit-light.png", "window-schedule-pace-no-limit-dark.png",
                  "window-schedule-pace-no-minimum-light.png", "window-schedule-pace-no-minimum-dark.png",
                  "window-schedule-after-midnight-light.png", "window-schedule-last-day-light.png",
                  "window-agents-fixtures-light.png", "window-agents-fixtures-dark.png",
                  "window-agents-privacy-light.png", "window-agents-privacy-dark.png",
                  "window-agents-privacy-usage-off-light.png"}));
    EXPECT_EQ(filesOf(result.sections[1]),
              (std::vector<std::string>{"window-min-exercises-light.png", "window-min-schedule-light.png",
                                        "window-min-agents-light.png"}));
    EXPECT_EQ(filesOf(result.sections[2]),
              (std::vector<std::string>{"window-real-sidebar-light.png", "window-real-sidebar-dark.png",
                                        "window-real-sidebar-min-light.png", "window-real-sidebar-min-dark.png"}));
    EXPECT_EQ(result.sections[0].shots[1].caption,
              "Exercises: Dumbbells A pair, a third focus tap, a hidden move \u00B7 dark");
    EXPECT_EQ(result.sections[1].shots[2].caption, "Agents at 640 \u00D7 480 \u00B7 light");
    EXPECT_EQ(result.sections[2].shots[3].caption, "The real split view at 640 \u00D7 480 \u00B7 dark");
    for (const auto& section : result.sections) {
        for (const auto& file : filesOf(section)) {
            // A null image means the file is absent or cannot be decoded, so this shows that the
            // listed shots were written.
            EXPECT_FALSE(QImage(QString::fromStdString((gallery.output / file).string())).isNull()) << file;
        }
    }

    // One model per state, pass and shot name: 11 + 3 + 2.
    EXPECT_EQ(gallery.opens, 16);
    // One capture per file: 17 states, 3 at the minimum size and 4 with the real sidebar.
    ASSERT_EQ(gallery.seen.size(), 24u);
    const std::vector<std::string> titles = {"Exercises", "Exercises", "Schedule", "Schedule", "Schedule",
                                             "Schedule",  "Schedule",  "Schedule", "Schedule", "Schedule",
                                             "Schedule",  "Schedule",  "Agents",   "Agents",   "Agents",
                                             "Agents",    "Agents",    "Exercises", "Schedule", "Agents",
                                             "Exercises", "Exercises", "Exercises", "Exercises"};
    for (std::size_t i = 0; i < gallery.seen.size(); ++i) {
        const Seen& window = gallery.seen[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(window.title, titles[i]);
        EXPECT_EQ(window.minimum, QSize(640, 480));
        EXPECT_FALSE(window.visible);
        // The index is the place in the drawing order. 0 and 1 are the pair with a hidden move, 14
        // to 16 the privacy shots, 17 to 19 the pass at the minimum size, and 22 and 23 the real
        // sidebar at that size. A state added or moved shifts these numbers and the ones below.
        const bool hiddenMove = i <= 1;
        const bool privacy = i >= 14 && i <= 16;
        const bool smallest = (i >= 17 && i <= 19) || i >= 22;
        EXPECT_EQ(window.size, hiddenMove ? QSize(720, 720)
                               : privacy  ? QSize(720, 980)
                               : smallest ? QSize(640, 480)
                                          : QSize(720, 540));
        EXPECT_EQ(window.standIn, i < 20);
        // The Agents pane is the one given fixed rows: five shots among the states and the last of
        // the minimum pass.
        EXPECT_EQ(window.rows.has_value(), (i >= 12 && i <= 16) || i == 19);
        EXPECT_EQ(window.appearance, (i == 1 || i == 3 || i == 7 || i == 9 || i == 13 || i == 15 || i == 21 || i == 23)
                                         ? Appearance::dark
                                         : Appearance::light);
    }
    // Both looks of a state show the rows built once for it.
    ASSERT_TRUE(gallery.seen[12].rows);
    // The assertion before this line guards the dereference.
    EXPECT_EQ(gallery.seen[12].rows->size(), 5u);
    EXPECT_EQ(gallery.seen[12].rows, gallery.seen[13].rows);
    EXPECT_EQ(gallery.seen[14].rows, gallery.seen[15].rows);
    gallery.expectOnlyTheUsersFile();
}

TEST(WindowGalleryGroup, EachFailureCostsOnlyItsOwnShotsAndNeedsNoLibrary) {
    const GalleryMode mode;
    WindowGroupRun gallery;
    // Kept so that the replacement can still go through the counting version.
    const auto open = gallery.seams.defaults.open;
    // The third state's suite cannot be opened; the others can.
    gallery.seams.defaults.open = [&gallery, open](const std::string& suite) -> std::shared_ptr<UserDefaults> {
        // Calling the kept function raises the count, so it has to run before the comparison. A
        // count of 3 is then the third state, schedule-pace-own, whose store is dropped again and
        // answered with null.
        auto store = open(suite);
        return gallery.opens == 3 ? nullptr : store;
    };
    // A look the lookup does not know costs neither a shot nor a line.
    gallery.seams.appearance = [](std::string_view look) -> std::optional<Appearance> {
        if (look == "light") return Appearance::light;
        return std::nullopt;
    };
    gallery.seams.capture = [&gallery](QWidget& window, Appearance appearance) {
        // Noted first, so a window whose capture fails is still in the list. Only the privacy
        // states are 980 high, and a null image is how a capture reports failure.
        QImage image = gallery.plain(window, appearance);
        return window.height() == 980 ? QImage() : image;
    };
    gallery.seams.write = [](const fs::path& path, const QByteArray& data) -> std::optional<std::string> {
        // A returned text is the reason for a failure; the real write answers for the other files.
        if (path.filename() == "window-min-schedule-light.png") return "Disk full";
        return GalleryFiles::write(path, data);
    };
    const auto result = WindowGallery::render(gallery.output, std::nullopt, {}, gallery.seams);
    // Failures are listed in drawing order. The dark privacy shot has no line, since its look was
    // turned down before anything was captured. The write failure carries the reason after the
    // file name, the capture failures have none to give.
    EXPECT_EQ(result.failures, (std::vector<std::string>{
                                   "No defaults suite for the window snapshot schedule-pace-own",
                                   "Couldn't render window-agents-privacy-light.png",
                                   "Couldn't render window-agents-privacy-usage-off-light.png",
                                   "Couldn't write window-min-schedule-light.png: Disk full",
                               }));
    ASSERT_EQ(result.sections.size(), 3u);
    // Of the eleven light shots three are gone: pace-own for want of a suite, the two privacy ones
    // for want of an image.
    EXPECT_EQ(filesOf(result.sections[0]),
              (std::vector<std::string>{"window-exercises-pair-light.png", "window-schedule-default-light.png",
                                        "window-schedule-pace-cant-fit-light.png",
                                        "window-schedule-pace-no-limit-light.png",
                                        "window-schedule-pace-no-minimum-light.png",
                                        "window-schedule-after-midnight-light.png",
                                        "window-schedule-last-day-light.png", "window-agents-fixtures-light.png"}));
    // Listed though it was not written.
    EXPECT_EQ(filesOf(result.sections[1]),
              (std::vector<std::string>{"window-min-exercises-light.png", "window-min-schedule-light.png",
                                        "window-min-agents-light.png"}));
    EXPECT_FALSE(fs::exists(gallery.output / "window-min-schedule-light.png"));
    EXPECT_EQ(filesOf(result.sections[2]),
              (std::vector<std::string>{"window-real-sidebar-light.png", "window-real-sidebar-min-light.png"}));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(gallery.output)) {
        EXPECT_EQ(entry.path().filename().string().find("-dark"), std::string::npos) << entry.path();
        ++files;
    }
    // 8 + 3 + 2 = 13 shots are listed, less the one that could not be written.
    EXPECT_EQ(files, 12u);
    gallery.expectOnlyTheUsersFile();
}

TEST(WindowGalleryGroup, WithNoSuiteEveryStateSaysSoAndTheSectionsStayEmpty) {
    const GalleryMode mode;
    WindowGroupRun gallery;
    // Replaces the counting version entirely, so nothing is created in the folder.
    gallery.seams.defaults.open = [](const std::string&) { return std::shared_ptr<UserDefaults>(); };
    const auto result = WindowGallery::render(gallery.output, std::nullopt, {}, gallery.seams);
    ASSERT_EQ(result.sections.size(), 3u);
    for (const auto& section : result.sections) EXPECT_TRUE(section.shots.empty()) << section.title;
    std::vector<std::string> expected;
    // Taken from the gallery's own list, so a state added there is expected here without a change;
    // the names of the other two passes are written out below.
    for (const auto& state : WindowGallery::states())
        expected.push_back("No defaults suite for the window snapshot " + state.name);
    for (const auto* name : {"min-exercises", "min-schedule", "min-agents", "real-sidebar", "real-sidebar-min"})
        expected.push_back(std::string("No defaults suite for the window snapshot ") + name);
    EXPECT_EQ(result.failures, expected);
    // Without defaults there is no model, so the gallery must not get as far as capturing a
    // window.
    EXPECT_TRUE(gallery.seen.empty());

    std::vector<std::string> lines;
    auto members = GalleryAll::Members::standard();
    // The lines outlive the GalleryAll that holds this function, as they are declared before it.
    members.printLine = [&lines](const std::string& line) { lines.push_back(line); };
    GalleryAll run(gallery.output, {}, members);
    // The same seams through the other entry point: all its panes share one failure line, and
    // neither a group nor a progress line comes of it.
    run.renderWindow(std::nullopt, gallery.seams);
    EXPECT_EQ(run.failures(), std::vector<std::string>{"No defaults suite for the window snapshots"});
    EXPECT_TRUE(run.groups().empty());
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(gallery.seen.empty());
}

TEST(WindowGalleryGroup, EveryPaneInBothLooksOnTheBareViewAsOneSectionOfTheWindowGroup) {
    const GalleryMode mode;
    WindowGroupRun gallery;
    std::vector<std::string> lines;
    auto members = GalleryAll::Members::standard();
    members.printLine = [&lines](const std::string& line) { lines.push_back(line); };
    GalleryAll run(gallery.output, {}, members);
    // This pass shows the three panes without the special states of WindowGallery::render, which
    // is why the windows below have the ordinary size and no agent rows.
    run.renderWindow(library(), gallery.seams);
    EXPECT_TRUE(run.failures().empty());
    // Stops here on a wrong count, because the first group is read next.
    ASSERT_EQ(run.groups().size(), 1u);
    EXPECT_EQ(run.groups()[0].title, "Window");
    ASSERT_EQ(run.groups()[0].sections.size(), 1u);
    const auto& section = run.groups()[0].sections[0];
    EXPECT_EQ(section.width, 380);
    EXPECT_FALSE(section.title.empty());
    EXPECT_FALSE(section.note.empty());
    EXPECT_EQ(filesOf(section), (std::vector<std::string>{
                                    "window-exercises-light.png", "window-exercises-dark.png",
                                    "window-schedule-light.png", "window-schedule-dark.png",
                                    "window-agents-light.png", "window-agents-dark.png"}));
    EXPECT_EQ(section.shots[5].caption, "Agents \u00B7 dark");
    ASSERT_EQ(gallery.seen.size(), 6u);
    for (const auto& window : gallery.seen) {
        EXPECT_EQ(window.size, QSize(720, 540));
        EXPECT_FALSE(window.rows);
        EXPECT_TRUE(window.standIn);
    }
    // The group reports once, after its last picture. The rest of the line is left unchecked.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("render-all: Window done at ")) << lines[0];
}

// Counts the native windows shown or exposed while it lives.
class ScreenWatch : public QObject {
public:
    // A filter on the application object sees events for all objects of its thread, so windows
    // made during the run need no hook of their own.
    ScreenWatch() { qApp->installEventFilter(this); }
    ~ScreenWatch() override { qApp->removeEventFilter(this); }
    int windowsShown = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // True for a QWindow and false for a QWidget, so a widget's own show event does not count,
        // while a native window that appears does.
        if ((event->type() == QEvent::Show || event->type() == QEvent::Expose) && object->isWindowType())
            ++windowsShown;
        // The event goes on to its receiver; watching must not change what the capture does.
        return false;
    }
};

// The real capture: the client area at the content size, over the look's window colour, never on a screen.
TEST(WindowGalleryGroup, CapturesTheClientAreaAtTheContentSizeWithoutShowingAWindow) {
    const GalleryMode mode;
    WindowGroupRun gallery;
    // Where the Exercises pane at the window's smallest size stood when drawn: value and end of each scroll bar.
    std::vector<std::pair<int, int>> smallestExercises;
    gallery.seams.capture = [&](QWidget& window, Appearance appearance) {
        // The real sidebar pass at the minimum size also has 480-high windows titled Exercises, so
        // the kind of sidebar is needed to tell them apart.
        const bool smallest = window.height() == 480 && window.windowTitle() == "Exercises" &&
                              ViewContext::of(&window).gallerySidebar == ViewContext::GallerySidebar::standIn;
        // Only these and the tall privacy shots are drawn for real; the rest keep the test short.
        if (window.height() != 980 && !smallest) return gallery.plain(window, appearance);
        // The scroll bars are read after this call and before returning, while the window still
        // exists and stands as it was drawn.
        QImage image = GalleryCapture::capture(window, appearance, GalleryCapture::windowSettle);
        if (smallest)
            for (const auto* area : window.findChildren<QScrollArea*>())
                smallestExercises.emplace_back(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
        return image;
    };
    // Installed before the gallery runs, so it sees the making and drawing of every window,
    // including those captured plainly.
    const ScreenWatch watch;
    const auto result = WindowGallery::render(gallery.output, std::nullopt, {}, gallery.seams);
    EXPECT_TRUE(result.failures.empty());
    for (const auto* name : {"window-agents-privacy-light.png", "window-agents-privacy-dark.png",
                             "window-agents-privacy-usage-off-light.png"}) {
        const QImage image(QString::fromStdString((gallery.output / name).string()));
        ASSERT_FALSE(image.isNull()) << name;
        // The saved picture has exactly the content size, with no frame or title bar added to it.
        EXPECT_EQ(image.size(), QSize(720, 980)) << name;
    }
    const QImage dark(QString::fromStdString((gallery.output / "window-agents-privacy-dark.png").string()));
    // Two pixels in from the bottom right corner, where no content reaches. The colour from rgb()
    // has full alpha, so this also shows that the background is opaque.
    EXPECT_EQ(dark.pixel(dark.width() - 2, dark.height() - 2), windowColorOf(Appearance::dark).rgb());
    EXPECT_EQ(watch.windowsShown, 0);
    // The hidden move below the fold is scrolled into the picture.
    EXPECT_TRUE(std::any_of(smallestExercises.begin(), smallestExercises.end(),
                            [](const auto& bar) { return bar.second > 0; }));
    // A bar at its maximum is scrolled to the end. An area that fits has 0 for both and passes by
    // itself, which is why the check above first asks for at least one bar with something to
    // scroll.
    for (const auto& [value, end] : smallestExercises) EXPECT_EQ(value, end);
}

} // namespace
} // namespace brevora
