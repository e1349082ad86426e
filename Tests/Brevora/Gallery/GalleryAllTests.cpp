/*
 * Tests GalleryAll and GalleryIndexPage in process, mostly with stubs in place of the renderers,
 * so that order, messages and HTML can be checked without drawing the whole gallery. GalleryRun
 * holds the stubs: a test replaces those it needs, hands them to a GalleryAll, calls run() or
 * add(), then reads back events, groups, failures and files. Replacements have to be made before
 * that GalleryAll is built, since its constructor takes the members. The page tests need none of
 * this and pass plain data through pageOf. The closing tests call the overlay renderer and the
 * background painter directly.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <gtest/gtest.h>

#include "Brevora/Widgets/Appearance.hpp"
#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryIndexPage.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "Tests/Support/CatalogueTesting.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

namespace brevora {
namespace {

namespace fs = std::filesystem;
using Section = GalleryAll::Section;
using testing::TemporaryDirectory;

// Each shot uses its file name as its caption too. No picture is written, so the names reach the
// page but not the folder. An empty list gives the kind of section that add() drops.
Section section(std::string title, std::vector<std::string> files) {
    Section result{.title = std::move(title), .note = "", .shots = {}, .width = 380};
    for (auto& file : files) result.shots.push_back({file, file});
    return result;
}

// A run whose groups, clock, standard error and defaults are the test's own; each event lands in `events`.
struct GalleryRun {
    TemporaryDirectory root;
    // Printed lines and suite removals share this one list, so a test can check their order
    // against each other.
    std::vector<std::string> events;
    std::vector<double> clock;
    GalleryAll::Members members;
    // The page prints this moment as 2026-03-01T09:05:07Z.
    Date start = Date::fromUnix(1772355907);

    // The defaults make a run that draws nothing: no catalogue, empty sections, no failures.
    // Several lambdas keep this object's address, so a GalleryRun must stay where it was built and
    // outlive the GalleryAll that uses it; a copy's clock and printLine would still work on the
    // original.
    GalleryRun() {
        members.catalogue = [] { return std::optional<Catalogue>(); };
        members.overlay = [](const Catalogue&, const fs::path&, const GalleryEnvironment&) {
            return GalleryAll::Rendered{};
        };
        members.install = [](const fs::path&, const GalleryEnvironment&) { return GalleryAll::Rendered{}; };
        members.onboarding = [](const fs::path&, const GalleryEnvironment&) { return GalleryAll::Rendered{}; };
        members.window = [](GalleryAll&, const std::optional<Catalogue>&) {};
        members.windowStates = [](const fs::path&, const std::optional<Catalogue>&, const GalleryEnvironment&) {
            return GalleryAll::RenderedSections{};
        };
        members.menu = [](GalleryAll&) {};
        // Each reading of the clock takes the next elapsed time; the first is the start.
        members.now = [this] {
            // A used-up clock gives 0, the start again, so a test that doesn't look at times can
            // leave it empty.
            const double elapsed = clock.empty() ? 0 : clock.front();
            if (!clock.empty()) clock.erase(clock.begin());
            return Date{start.secondsSinceReference + elapsed};
        };
        members.printLine = [this](const std::string& line) { events.push_back(line); };
        members.defaults.remove = [this](const std::string& suite) { events.push_back("remove " + suite); };
        members.defaults.open = [](const std::string&) { return std::make_shared<InMemoryUserDefaults>(); };
    }

    fs::path folder() const { return root / "gallery"; }
};

TEST(GalleryAllRun, FilesNonEmptySectionsAndLogsEachGroupAtItsRoundedSecond) {
    GalleryRun run;
    // No shots but one failure: the group gets no heading and no progress line, yet its failure is
    // still reported.
    run.members.install = [](const fs::path&, const GalleryEnvironment&) {
        return GalleryAll::Rendered{section("Install", {}), {"install bad"}};
    };
    run.members.onboarding = [](const fs::path&, const GalleryEnvironment&) {
        return GalleryAll::Rendered{section("Onboarding", {"o.png"}), {}};
    };
    run.members.window = [](GalleryAll& all, const std::optional<Catalogue>&) {
        all.add("Window", {section("Every pane", {"w1.png"})});
    };
    // Window sections arrive in two passes: the window member calls add() itself, while this one
    // returns its sections. Both passes end in one Window group, and the empty section is dropped,
    // which leaves three of the four.
    run.members.windowStates = [](const fs::path&, const std::optional<Catalogue>&, const GalleryEnvironment&) {
        return GalleryAll::RenderedSections{
            {section("Empty", {}), section("Window states", {"w2.png"}), section("Real", {"w3.png"})}, {"states bad"}};
    };
    // The start, then one reading for each page write and each log line.
    run.clock = {0, 0.4, 0.4, 2.5, 2.5, 12.5, 12.5, 13, 13};
    // After the start, Onboarding's page and log line read 0.4, logged as 0. The first Window pass
    // reads 2.5, logged as 3, and the second 12.5, logged as 13; rounding halves to even would
    // give 2 and 12. The final page reads 13.
    GalleryAll all(run.folder(), {}, run.members);

    EXPECT_FALSE(all.run());
    // Failures are printed after the groups are done and the defaults suite is removed, in the
    // order they arose: the missing catalogue, then install, then the window states.
    const std::vector<std::string> expected = {
        "render-all: Onboarding done at 0 s", "render-all: Window done at 3 s", "render-all: Window done at 13 s",
        "remove app.brevora.mac.snapshots",   "No catalogue: the overlay wasn't rendered.",
        "install bad",                        "states bad"};
    EXPECT_EQ(run.events, expected);
    ASSERT_EQ(all.groups().size(), 2u);
    EXPECT_EQ(all.groups()[0].title, "Onboarding");
    ASSERT_EQ(all.groups()[1].sections.size(), 3u);
    EXPECT_EQ(all.groups()[1].sections[0].title, "Every pane");
    EXPECT_EQ(all.groups()[1].sections[1].title, "Window states");
    EXPECT_EQ(all.groups()[1].sections[2].title, "Real");
    EXPECT_NE(testing::readFile(run.folder() / "index.html").find("Rendered 2026-03-01T09:05:07Z, in 13 s."),
              std::string::npos);
}

// Only the groups a chosen beginning can reach are asked; the missing catalogue is no problem when the overlay is
// not among them.
TEST(GalleryAllRun, AsksOnlyTheGroupsTheChosenBeginningsReach) {
    GalleryRun run;
    // Goes into the same list as printed lines, so a group asked by mistake and a complaint about
    // the catalogue would both spoil the comparison below.
    const auto asked = [&run](const std::string& group) { run.events.push_back("asked " + group); };
    run.members.overlay = [&](const Catalogue&, const fs::path&, const GalleryEnvironment&) {
        asked("overlay");
        return GalleryAll::Rendered{};
    };
    run.members.install = [&](const fs::path&, const GalleryEnvironment&) {
        asked("install");
        return GalleryAll::Rendered{};
    };
    run.members.onboarding = [&](const fs::path&, const GalleryEnvironment&) {
        asked("onboarding");
        return GalleryAll::Rendered{};
    };
    run.members.window = [&](GalleryAll&, const std::optional<Catalogue>&) { asked("window"); };
    run.members.windowStates = [&](const fs::path&, const std::optional<Catalogue>&, const GalleryEnvironment&) {
        asked("window states");
        return GalleryAll::RenderedSections{};
    };
    run.members.menu = [&](GalleryAll&) { asked("menu"); };
    // The empty pieces between commas select nothing. A beginning may be longer or shorter than
    // the start of a group's file names: install-panel goes past install-, men stops short of
    // menu., and both reach their group.
    GalleryAll all(run.folder(), {{"BREVORA_SNAPSHOT_ONLY", ",install-panel,,men"}}, run.members);

    EXPECT_TRUE(all.run());
    // These groups return no shots, so no progress line appears, but the snapshot suite is removed
    // all the same.
    const std::vector<std::string> expected = {"asked install", "asked menu", "remove app.brevora.mac.snapshots"};
    EXPECT_EQ(run.events, expected);
}

TEST(GalleryAllRun, AnEmptySectionAddsNothingNotEvenAPage) {
    GalleryRun run;
    GalleryAll all(run.folder(), {}, run.members);
    // Made by hand because add() is called here without run(). With the folder in place, a missing
    // index.html can't be put down to a write that failed for want of a folder.
    fs::create_directories(run.folder());
    all.add("Overlay", {section("Overlay", {})});
    EXPECT_TRUE(all.groups().empty());
    EXPECT_TRUE(run.events.empty());
    EXPECT_FALSE(fs::exists(run.folder() / "index.html"));
}

TEST(GalleryAllRun, AnIndexThatCannotBeWrittenIsTheOneProblem) {
    GalleryRun run;
    // The overlay member is called only when there is a catalogue. With the default empty one the
    // stub below would not run, and the missing catalogue would be reported as a failure of its
    // own.
    run.members.catalogue = [] { return Gallery::catalogue(); };
    // A folder where the page goes: every write of it fails.
    run.members.overlay = [](const Catalogue&, const fs::path& folder, const GalleryEnvironment&) {
        fs::create_directories(folder / "index.html");
        return GalleryAll::Rendered{section("Overlay", {"a.png"}), {}};
    };
    GalleryAll all(run.folder(), {}, run.members);
    EXPECT_FALSE(all.run());
    ASSERT_EQ(all.failures().size(), 2u);
    EXPECT_TRUE(all.failures()[0].starts_with("Couldn't write index.html: ")) << all.failures()[0];
    // A run ends by printing its failures in list order, so the last event is the last failure.
    EXPECT_EQ(run.events.back(), all.failures()[1]);
}

TEST(GalleryAllRun, AFolderThatCannotBeMadeIsTheOnlyLine) {
    GalleryRun run;
    // A plain file stands where a parent folder is needed, so creating the gallery folder fails
    // whatever the user's permissions are.
    testing::writeFile(run.root / "plain", "x");
    GalleryAll all(run.root / "plain/gallery", {}, run.members);
    EXPECT_FALSE(all.run());
    // A single event also shows that run() gave up before removing the defaults suite, which would
    // have been recorded here too.
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_TRUE(run.events[0].starts_with("Can't create " + (run.root / "plain/gallery").string() + ": "));
}

// Builds a page straight from data, with no clock or folder. The elapsed 12.5 s is printed as 13,
// rounded as in the progress lines.
std::string pageOf(const std::vector<GalleryAll::SheetGroup>& groups, const std::vector<std::string>& failures,
                   bool finished, const GalleryEnvironment& environment = {}) {
    return GalleryIndexPage::page({.groups = groups,
                                    .failures = failures,
                                    .started = Date::fromUnix(1772355907),
                                    .elapsed = 12.5,
                                    .finished = finished,
                                    .environment = environment});
}

TEST(GalleryIndexPage, OneFinishedGroupIsTheGoldenPage) {
    // The section has the same title as its group, so the page shows just the group's h2. Where
    // the titles differ, as in the next test, the section also gets an h3 with an anchor made from
    // both.
    const std::vector<GalleryAll::SheetGroup> groups = {
        {"Overlay", {{.title = "Overlay", .note = "N", .shots = {{"a.png", "A"}}, .width = 460}}}};
    const std::string page = pageOf(groups, {}, true);
    // Cuts the page at the status line. The head is checked by its line count, its ending and one
    // style rule; what follows must match to the byte. Without a status line, find would return
    // npos, head would be the whole page and the ends_with check would fail.
    const std::string head = page.substr(0, page.find("<p class=\"note\">Rendered"));
    EXPECT_EQ(std::count(head.begin(), head.end(), '\n'), 21);
    EXPECT_TRUE(head.ends_with("</style></head><body>\n<h1>Brevora, every state</h1>\n"));
    EXPECT_NE(head.find("\n       background: #f2f2f4; color: #1d1d1f; }\n"), std::string::npos);
    EXPECT_EQ(page.substr(head.size()),
              "<p class=\"note\">Rendered 2026-03-01T09:05:07Z, in 13 s.</p>\n"
              "<nav><a href=\"#overlay\">Overlay</a></nav>\n"
              "<h2 id=\"overlay\">Overlay</h2>\n"
              "<p class=\"note\">N</p>\n"
              "<div class=\"grid\" style=\"grid-template-columns: repeat(auto-fill, minmax(460px, 1fr))\">\n"
              "<figure><a href=\"a.png\"><img src=\"a.png\" alt=\"A\" loading=\"lazy\"></a>"
              "<figcaption>A</figcaption></figure>\n"
              "</div>\n"
              "</body></html>\n");
}

TEST(GalleryIndexPage, StatusProblemsSectionsAndCommit) {
    const std::vector<GalleryAll::SheetGroup> groups = {
        {"Window", {{.title = "Every pane", .note = "", .shots = {{"a&b.png", "a\"b&c it's"}}, .width = 380}}}};
    const std::string page =
        pageOf(groups, {"Couldn't <render> x"}, false, {{"GITHUB_SHA", "0123456789abcdef0123456789abcdef01234567"}});
    // The commit is cut to its first ten characters. An unfinished page says "stopped after" where
    // a finished one says "in", and only the unfinished one adds the remark about groups not
    // drawn.
    EXPECT_NE(page.find("<p class=\"note\">Rendered 2026-03-01T09:05:07Z \u00B7 commit 0123456789, stopped after 13 "
                        "s, before every group was drawn: those below are complete.</p>\n"),
              std::string::npos);
    EXPECT_NE(page.find("<h2>Problems</h2><ul class=\"failures\"><li>Couldn't &lt;render&gt; x</li></ul>\n"),
              std::string::npos);
    // An empty note still yields its paragraph.
    EXPECT_NE(page.find("<h3 id=\"window-every-pane\">Every pane</h3>\n<p class=\"note\"></p>\n"), std::string::npos);
    // File names and captions are escaped inside attributes as well as in text. Apostrophes stay
    // as they are, which is enough because the attributes are in double quotes.
    EXPECT_NE(page.find("<a href=\"a&amp;b.png\"><img src=\"a&amp;b.png\" alt=\"a&quot;b&amp;c it's\""),
              std::string::npos);
    EXPECT_NE(page.find("<figcaption>a&quot;b&amp;c it's</figcaption>"), std::string::npos);
    // With no groups the page is still whole: an empty nav, then the closing tags.
    EXPECT_NE(pageOf({}, {}, true).find("<nav></nav>\n</body></html>\n"), std::string::npos);
}

TEST(GalleryIndexPage, AnchorsAndEscaping) {
    // In the third row, letters outside ASCII are lowered too, the run of spaces and hyphens
    // between the words becomes one hyphen, and the spaces at either end give none. The second row
    // joins a group title and a section title, giving the id expected in the test above.
    const std::vector<std::pair<std::string, std::string>> anchors = {
        {"Overlay", "overlay"},
        {"Window Every pane", "window-every-pane"},
        {"  Élan -- Über 2 ", "élan-über-2"},
        {"Window at its minimum size", "window-at-its-minimum-size"},
        {"", ""},
    };
    for (const auto& [text, anchor] : anchors) EXPECT_EQ(GalleryIndexPage::anchor(text), anchor) << text;
    // Ampersands that the escaping adds are left alone, but one already in the text is escaped
    // even where it starts an entity. Text must therefore be escaped exactly once.
    EXPECT_EQ(GalleryIndexPage::escaped("a\"b&c<d>'é&amp;"), "a&quot;b&amp;c&lt;d&gt;'é&amp;amp;");
}

TEST(GalleryAllOverlay, WithoutItsCardsIsOneFailureAndNoPicture) {
    TemporaryDirectory root;
    const auto catalogue = testing::makeCatalogue({testing::makeMove("m")}, {testing::makeVersion("v", "m")});
    const auto result = GalleryAll::renderOverlaySection(catalogue, root.path(), {});
    EXPECT_EQ(result.section.title, "Overlay");
    EXPECT_EQ(result.section.width, 460);
    // One message covers the whole section, not one for each state and size, and the title and
    // width are filled in even so.
    EXPECT_TRUE(result.section.shots.empty());
    EXPECT_EQ(result.failures, std::vector<std::string>{"The overlay snapshots' exercises aren't in the catalogue."});
    EXPECT_TRUE(fs::is_empty(root.path()));
}

TEST(GalleryAllOverlay, AScaleDoublesThePixelsWhileNamesAndCaptionsKeepThePoints) {
    const auto catalogue = Gallery::catalogue();
    ASSERT_TRUE(catalogue);
    TemporaryDirectory root;
    const auto result = GalleryAll::renderOverlaySection(*catalogue, root.path(), {{"BREVORA_SNAPSHOT_SCALE", "2"}},
                                                          [](const std::string& state) { return state == "ready"; });
    // The streamed message is evaluated only when the assertion fails, so front() is never called
    // on an empty list.
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    ASSERT_EQ(result.section.shots.size(), 2u);
    EXPECT_EQ(result.section.shots[0],
              (GalleryAll::Shot{"overlay-ready-1280x800.png", "Ready: Done available \u00B7 1280 \u00D7 800"}));
    EXPECT_EQ(result.section.shots[1].file, "overlay-ready-1728x1117.png");
    // Pixels are points times the scale: 1280 by 800 becomes 2560 by 1600, and 1728 by 1117
    // becomes 3456 by 2234.
    EXPECT_EQ(QImage(QString::fromStdString((root.path() / "overlay-ready-1280x800.png").string())).size(),
              QSize(2560, 1600));
    EXPECT_EQ(QImage(QString::fromStdString((root.path() / "overlay-ready-1728x1117.png").string())).size(),
              QSize(3456, 2234));
}

TEST(GalleryAllBackground, KeepsThePixelSizeAndFillsTheTransparency) {
    QImage capture(200, 100, QImage::Format_ARGB32_Premultiplied);
    capture.fill(Qt::transparent);
    capture.setPixelColor(150, 50, Qt::red);
    // The capture has 200 pixels for 100 points, hence the ratio of 2 expected below.
    const QImage image = GalleryAll::overBackground(capture, QSizeF(100, 50), Appearance::dark);
    EXPECT_EQ(image.size(), capture.size());
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2);
    EXPECT_EQ(image.pixelColor(0, 0), windowColorOf(Appearance::dark));
    // Pixel coordinates, not points. Had the capture been painted at ratio 1 onto the ratio 2
    // image, it would be twice as large and the red pixel would fall outside.
    EXPECT_EQ(image.pixelColor(150, 50), QColor(Qt::red));
}

} // namespace
} // namespace brevora
