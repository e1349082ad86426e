/*
 * Runs the gallery's onboarding group and checks which shots it files, in what order and with what
 * bytes. Most tests replace the drawing steps and record each call, so the order of pages, grid
 * copies, callouts and panes can be compared without real pictures. Environment values choose the
 * wallpaper and whether the anchor lines go on every page, and the seams are changed before a
 * render to make single steps fail. The last two tests use real captures and the real writer, with
 * the defaults kept in a temporary folder that must be empty afterwards.
 */
#include "Brevora/Gallery/GalleryOnboardingSeams.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <QImage>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Brevora/Gallery/GalleryAll.hpp"

namespace brevora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using Shots = std::vector<GalleryAll::Shot>;

// The group over stand-in pictures: what each picture was drawn with, and each file written, in order.
struct OnboardingGroupRun {
    // Must stay declared before the output path, which is built from it during construction.
    TemporaryDirectory root;
    fs::path output = root / "gallery";
    // Whether each page was asked for with the anchor lines.
    std::vector<bool> pages;
    // One entry for each page and callout drawn, in the order of the calls: the wallpaper's size,
    // or nullopt when the desktop has none.
    std::vector<std::optional<QSize>> backdrops;
    // A list and not a map, so that the order of the writes and a file written twice would both
    // show.
    std::vector<std::pair<std::string, QByteArray>> written;
    // These closures point back at this object, so it must not be copied or moved. A test may
    // replace any of them before it calls render().
    GalleryOnboardingSeams seams{
        .page = [this](const OnboardingModel&, const Gallery::Desktop& desktop,
                       bool grid) -> std::optional<QByteArray> {
            pages.push_back(grid);
            backdrops.push_back(desktop.wallpaper ? std::optional(desktop.wallpaper->size()) : std::nullopt);
            // The bytes tell the two kinds of page apart in the written files.
            return QByteArray(grid ? "grid" : "plain");
        },
        .callout = [this](const OnboardingCopy::Callout& callout,
                          const Gallery::Desktop& desktop) -> std::optional<QByteArray> {
            backdrops.push_back(desktop.wallpaper ? std::optional(desktop.wallpaper->size()) : std::nullopt);
            // Using the title as the picture lets a test check that the right callout ended up
            // under the right file name.
            return QByteArray::fromStdString(callout.title);
        },
        .panes = [] {
            // Three small pictures with known names, enough to check the order, the captions and
            // the naming of the files.
            std::vector<OnboardingGallery::PaneShot> shots;
            for (const char* name : {"agents-a-light", "agents-b-light", "agents-a-dark"}) {
                QImage image(4, 3, QImage::Format_ARGB32);
                image.fill(Qt::gray);
                shots.push_back({name, std::string(name) + " caption", image});
            }
            return shots;
        },
        .write = [this](const fs::path& path, const QByteArray& data) -> std::optional<std::string> {
            // Every shot has to land directly in the output folder. The folder is read at the time
            // of the write, so a test that changes it before rendering is still checked against
            // the right one.
            EXPECT_EQ(path.parent_path(), output);
            written.push_back({path.filename().string(), data});
            return std::nullopt;
        },
    };

    // Passes the folder and seams as they stand at the call. Without an argument the environment
    // is empty, so neither the wallpaper nor the grid switch is set.
    GalleryAll::Rendered render(const GalleryEnvironment& environment = {}) {
        return GalleryAll::renderOnboarding(output, environment, seams);
    }
};

std::vector<std::string> files(const Shots& shots) {
    std::vector<std::string> names;
    for (const auto& shot : shots) names.push_back(shot.file);
    return names;
}

TEST(GalleryOnboardingGroup, PagesWithTheirGridCopiesThenCalloutsThenPanesAllOverTheOneDesktop) {
    OnboardingGroupRun gallery;
    const fs::path wallpaper = gallery.root / "wallpaper.png";
    // The odd size of 7 by 5 makes this picture easy to recognise again in the recorded backdrops.
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(wallpaper.string())));

    const auto rendered = gallery.render({{"BREVORA_WALLPAPER", wallpaper.string()}});

    EXPECT_TRUE(rendered.failures.empty());
    EXPECT_EQ(rendered.section.title, "Onboarding");
    EXPECT_EQ(rendered.section.width, 420);
    EXPECT_TRUE(
        rendered.section.note.starts_with("Every page and state in the window's fixed 620 \u00D7 560 pt frame"));
    EXPECT_TRUE(rendered.section.note.ends_with("the Agents pane's Codex and Claude Code statuses."));

    // Each state's shot, and right after it the copy with the anchor lines for the states that ask for one.
    Shots expected;
    // Holds the expected bytes for pages, grid copies and callouts, in step with the expected
    // shots. The panes get no entry here, which is why the loop further down checks the index
    // before comparing bytes.
    std::vector<std::string> data;
    int grids = 0;
    for (const auto& state : OnboardingGallery::states()) {
        expected.push_back({"onboarding-" + state.name + ".png", state.caption});
        data.push_back("plain");
        // States without a grid copy add a single shot, so the copies stand between the pages and
        // not in a block of their own.
        if (!state.grid) continue;
        ++grids;
        expected.push_back({"onboarding-" + state.name + "-grid.png", state.caption + " (layout anchors)"});
        data.push_back("grid");
    }
    for (const auto& state : OnboardingGallery::callouts()) {
        expected.push_back({"onboarding-callout-" + state.name + ".png", state.caption});
        data.push_back(state.callout.title);
    }
    expected.push_back({"onboarding-agents-a-light.png", "agents-a-light caption"});
    expected.push_back({"onboarding-agents-b-light.png", "agents-b-light caption"});
    expected.push_back({"onboarding-agents-a-dark.png", "agents-a-dark caption"});
    EXPECT_EQ(grids, 7);
    // The expectation is built from the same state lists as the gallery, so a state dropped from a
    // list would pass unnoticed without these fixed counts: 41 pages, 7 copies, 8 callouts and 3
    // panes make 59.
    EXPECT_EQ(expected.size(), 41u + 7 + 8 + 3);
    EXPECT_EQ(rendered.section.shots, expected);
    ASSERT_GE(rendered.section.shots.size(), 2u);
    EXPECT_EQ(rendered.section.shots[1].file, "onboarding-connect-scanning-grid.png");

    // Sizes must match before the loop reads both lists by the same index.
    ASSERT_EQ(gallery.written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(gallery.written[i].first, expected[i].file);
        if (i < data.size()) {
            EXPECT_EQ(gallery.written[i].second.toStdString(), data[i]) << expected[i].file;
        }
    }
    // The panes' pictures go out as PNG.
    const QImage pane = QImage::fromData(gallery.written.back().second, "PNG");
    EXPECT_EQ(pane.size(), QSize(4, 3));

    // Pages, grid copies and callouts are all drawn over the wallpaper the environment names.
    EXPECT_EQ(gallery.backdrops.size(), 41u + 7 + 8);
    for (const auto& size : gallery.backdrops) EXPECT_EQ(size, std::optional(QSize(7, 5)));
}

// The switch is compared as exact text: "true" and a "1" with a leading space leave it off, just
// like no value at all.
TEST(GalleryOnboardingGroup, OnlyTheExactOneDrawsTheAnchorLinesOnEveryPageAndDropsTheCopies) {
    struct Case {
        std::optional<std::string> value;
        bool everywhere;
    };
    const Case cases[] = {{std::nullopt, false}, {"1", true}, {"0", false}, {"true", false}, {"", false},
                          {" 1", false}};
    for (const auto& [value, everywhere] : cases) {
        SCOPED_TRACE(value.value_or("unset"));
        OnboardingGroupRun gallery;
        GalleryEnvironment environment;
        // The key is left out for the unset case, which keeps it apart from the case of an empty
        // value.
        if (value) environment["BREVORA_SNAPSHOT_GRID"] = *value;
        const auto rendered = gallery.render(environment);

        int gridFiles = 0;
        // The result of ends_with is a bool, so each match adds one.
        for (const auto& file : files(rendered.section.shots)) gridFiles += file.ends_with("-grid.png");
        int drawnWithGrid = 0;
        for (const bool grid : gallery.pages) drawnWithGrid += grid;
        if (everywhere) {
            EXPECT_EQ(rendered.section.shots.size(), 41u + 8 + 3);
            EXPECT_EQ(gridFiles, 0);
            // With the switch on, each state is drawn once, with the lines. Off, the seven copies
            // come on top, which makes 48 calls of which 7 carry the lines.
            EXPECT_EQ(gallery.pages.size(), 41u);
            EXPECT_EQ(drawnWithGrid, 41);
        } else {
            EXPECT_EQ(rendered.section.shots.size(), 41u + 7 + 8 + 3);
            EXPECT_EQ(gridFiles, 7);
            EXPECT_EQ(gallery.pages.size(), 48u);
            EXPECT_EQ(drawnWithGrid, 7);
        }
    }
}

// Makes four steps fail in four different ways: a grid copy not drawn, a page not written, a
// callout not drawn and a pane with a null picture. Each must cost its own shot and nothing else.
TEST(GalleryOnboardingGroup, AShotNotDrawnOrNotWrittenIsItsOwnLineAndTheRestGoOn) {
    OnboardingGroupRun gallery;
    // Counts the calls from zero: call 0 is the first state's plain page and call 1 its grid copy.
    int page = 0;
    gallery.seams.page = [&page](const OnboardingModel&, const Gallery::Desktop&,
                                 bool grid) -> std::optional<QByteArray> {
        // The first state's grid copy is not drawn.
        if (page++ == 1) return std::nullopt;
        return QByteArray(grid ? "grid" : "plain");
    };
    gallery.seams.callout = [](const OnboardingCopy::Callout& callout,
                               const Gallery::Desktop&) -> std::optional<QByteArray> {
        // The callout is picked by its line of text, and the failure expected below shows that
        // this is the one named "paused".
        if (callout.line == "Resume from this menu.") return std::nullopt;
        return QByteArray("callout");
    };
    // Kept as a copy before the seam is replaced. If the new closure went through
    // gallery.seams.panes, it would call itself without end.
    const auto panes = gallery.seams.panes;
    gallery.seams.panes = [panes] {
        auto shots = panes();
        // A null picture stands for a pane that could not be captured. It is reported as not
        // rendered, the same as a missing page.
        shots[1].image = QImage();
        return shots;
    };
    gallery.seams.write = [](const fs::path& path, const QByteArray&) -> std::optional<std::string> {
        if (path.filename() == "onboarding-connect-none.png") return "Permission denied";
        return std::nullopt;
    };

    const auto rendered = gallery.render();

    // The lines follow the order of the shots, with failures to draw and failures to write mixed,
    // and the system's reason appears just for the write.
    EXPECT_EQ(rendered.failures, (std::vector<std::string>{
                                     "Couldn't render onboarding-connect-scanning-grid.png",
                                     "Couldn't write onboarding-connect-none.png: Permission denied",
                                     "Couldn't render onboarding-callout-paused.png",
                                     "Couldn't render onboarding-agents-b-light.png",
                                 }));
    const auto written = files(rendered.section.shots);
    // 59 shots less the four that failed leaves 55.
    EXPECT_EQ(written.size(), 41u + 7 + 8 + 3 - 4);
    EXPECT_EQ(written.front(), "onboarding-connect-scanning.png");
    // The lost grid copy leaves no gap: the next state's page moves up into second place.
    EXPECT_EQ(written[1], "onboarding-connect-found-1.png");
    EXPECT_EQ(written.back(), "onboarding-agents-a-dark.png");
}

// Uses the real writer on a folder that does not exist. Rendering must not create it, so all
// writes fail, and the section still comes back with its title and width but no shots.
TEST(GalleryOnboardingGroup, AFolderThatCannotBeWrittenFailsEveryShotInOrderAndKeepsTheSection) {
    OnboardingGroupRun gallery;
    gallery.output = gallery.root / "missing" / "deeper";
    gallery.seams.write = GalleryFiles::write;

    const auto rendered = gallery.render();

    EXPECT_TRUE(rendered.section.shots.empty());
    EXPECT_EQ(rendered.section.title, "Onboarding");
    EXPECT_EQ(rendered.section.width, 420);
    // One line for each of the 59 shots. The texts are compared up to the colon, as what follows
    // is the reason given by the system.
    ASSERT_EQ(rendered.failures.size(), 41u + 7 + 8 + 3);
    EXPECT_TRUE(rendered.failures.front().starts_with("Couldn't write onboarding-connect-scanning.png: "));
    EXPECT_TRUE(rendered.failures[1].starts_with("Couldn't write onboarding-connect-scanning-grid.png: "));
    EXPECT_TRUE(rendered.failures.back().starts_with("Couldn't write onboarding-agents-a-dark.png: "));
}

// The real Agents-pane captures, over a defaults folder of the test's own.
std::vector<OnboardingGallery::PaneShot> panesOver(const fs::path& defaults) {
    // Removing and opening work on the same folder, so a suite that the captures open is also the
    // one they can take away again. The folder is captured by value and needs no owner outside.
    return OnboardingGallery::agentsPaneShots({
        .remove = [defaults](const std::string& suite) { FileUserDefaults::removePersistentDomain(defaults, suite); },
        .open = [defaults](const std::string& suite) -> std::shared_ptr<UserDefaults> {
            return std::make_shared<FileUserDefaults>(defaults, suite);
        },
    });
}

TEST(GalleryOnboardingGroup, WritesTheAgentsPaneAsCapturedAndLeavesNoSuiteBehind) {
    OnboardingGroupRun gallery;
    const fs::path defaults = gallery.root / "defaults";
    fs::create_directories(defaults);
    // The writer does not create the folder, so it has to exist before the render.
    fs::create_directories(gallery.output);
    gallery.seams.panes = [defaults] { return panesOver(defaults); };
    gallery.seams.write = GalleryFiles::write;

    const auto rendered = gallery.render();

    EXPECT_TRUE(rendered.failures.empty());
    // The panes come last, so the final six shots are theirs: three states in light, then the same
    // three in dark.
    const Shots panes(rendered.section.shots.end() - 6, rendered.section.shots.end());
    EXPECT_EQ(files(panes), (std::vector<std::string>{
                                "onboarding-agents-codex-needs-ok-light.png",
                                "onboarding-agents-codex-send-a-prompt-light.png",
                                "onboarding-agents-claude-hooks-off-light.png",
                                "onboarding-agents-codex-needs-ok-dark.png",
                                "onboarding-agents-codex-send-a-prompt-dark.png",
                                "onboarding-agents-claude-hooks-off-dark.png",
                            }));
    for (const auto& shot : panes) {
        const QImage image(QString::fromStdString((gallery.output / shot.file).string()));
        EXPECT_EQ(image.size(), QSize(520, 400)) << shot.file;
    }
    // The captures store settings in a suite while they run and must remove it at the end, leaving
    // no file here.
    EXPECT_TRUE(fs::is_empty(defaults));
}

// The switched run over the real pictures: the page shots carry the anchor lines and no copy is made.
TEST(GalleryOnboardingGroup, WithTheSwitchOnEveryPageShotIsTheGridPictureAndNoCopyIsWritten) {
    TemporaryDirectory root;
    const fs::path output = root / "gallery";
    const fs::path defaults = root / "defaults";
    fs::create_directories(output);
    fs::create_directories(defaults);
    // Pages, callouts and the writer keep their standard versions. The panes alone are redirected,
    // so that their suites go to the test's folder and not to the user's own settings.
    auto seams = GalleryOnboardingSeams::standard();
    seams.panes = [defaults] { return panesOver(defaults); };
    const GalleryEnvironment environment{{"BREVORA_SNAPSHOT_GRID", "1"}};

    const auto rendered = GalleryAll::renderOnboarding(output, environment, seams);

    EXPECT_TRUE(rendered.failures.empty());
    std::set<std::string> inFolder;
    for (const auto& entry : fs::directory_iterator(output)) inFolder.insert(entry.path().filename().string());
    const auto filed = files(rendered.section.shots);
    // Comparing both ways shows that no filed shot is missing on disk and that no extra file was
    // written without being filed.
    EXPECT_EQ(inFolder, std::set<std::string>(filed.begin(), filed.end()));
    // 41 pages, 8 callouts and 6 panes; the switch has dropped the 7 copies.
    EXPECT_EQ(inFolder.size(), 55u);
    for (const auto& file : inFolder) {
        EXPECT_FALSE(file.ends_with("-grid.png")) << file;
        const QImage image(QString::fromStdString((output / file).string()));
        // The prefix decides the size. The two special kinds are tested first, because page files
        // begin with "onboarding-" as well.
        const QSize expected = file.starts_with("onboarding-callout-") ? QSize(560, 160)
                               : file.starts_with("onboarding-agents-") ? QSize(520, 400)
                                                                        : QSize(780, 720);
        EXPECT_EQ(image.size(), expected) << file;
    }

    // The first state drawn afresh, with and without the lines, over the same desktop.
    const Gallery::Desktop desktop(Gallery::wallpaper(environment));
    const auto state = OnboardingGallery::states().front();
    // Builds the state anew for each drawing, so the second starts from an untouched model. The
    // staged value is kept in a local because it holds the model that is being drawn.
    const auto drawn = [&](bool grid) {
        const auto staged = state.build();
        const auto data = OnboardingGallery::render(*staged.model, desktop, grid);
        // A failed drawing becomes a null image, which cannot equal the shot. Both sides are
        // brought to the same format, since images of different formats do not compare as equal.
        return data ? QImage::fromData(*data, "PNG").convertToFormat(QImage::Format_ARGB32) : QImage();
    };
    const QImage shot =
        QImage(QString::fromStdString((output / ("onboarding-" + state.name + ".png")).string()))
            .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot, drawn(true));
    // The first comparison alone would also hold if the lines were never drawn at all, so the
    // plain picture has to differ.
    EXPECT_NE(shot, drawn(false));
    EXPECT_TRUE(fs::is_empty(defaults));
}

} // namespace
} // namespace brevora
