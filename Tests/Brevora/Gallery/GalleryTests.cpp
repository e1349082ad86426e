/*
 * Checks the path from a state's text to a finished picture: drive plays a session on a fresh
 * clock up to the state's moment, and renderOverlay draws it at that moment over a desktop. Before
 * the drawing tests come checks of the desktop's gradient and blurred picture, the wallpaper, the
 * places searched for the checkout and the variables that ask for a gallery. The fixture at the
 * end draws with the build's own library, loaded once and shared by its tests. The tests that move
 * the current folder or set variables undo that themselves, because both belong to the whole
 * process.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Gallery/GalleryStage.hpp"
#include "Brevora/Overlay/Backdrop.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

using Phase = ExerciseSession::Phase;
using testing::TemporaryDirectory;

// The 30 seconds matter to the table below: they put the ready state at 30 and the done state at
// 32.
ExerciseCard thirtySeconds() {
    ExerciseCard card;
    card.version = VersionID("neck-roll");
    card.move = MoveID("neck-roll");
    card.title = "Neck roll";
    card.cue = "Roll your head slowly.";
    card.seconds = 30;
    return card;
}

TEST(Gallery, EachStateReachesItsMomentOnAFreshClock) {
    // The defaulted flags describe an agent at work with Esc not held, so a row spells out just
    // what differs. Extra time is added to the state's own moment after being cut to milliseconds:
    // "holding:2.9999" is 10 + 2.999 = 12.999. Names that are not known states, such as "Ready" or
    // the "5" of ":5", give a session counting at 0.
    const struct {
        const char* state;
        double at;
        Phase phase;
        bool agentWorking = true;
        bool agentFinished = false;
        bool holding = false;
    } cases[] = {
        {"counting:12", 12, Phase::counting},
        {"idle:4", 4, Phase::counting, false},
        {"Ready", 0, Phase::counting},
        {":5", 0, Phase::counting},
        {"ready", 30, Phase::ready},
        {"ready:1.5", 31.5, Phase::ready},
        {"ready::2", 32, Phase::ready},
        // The agent ending its turn lets the exercise be done at once.
        {"finished", 5, Phase::ready, true, true},
        {"holding", 10, Phase::counting, true, false, true},
        {"holding:1.5", 11.5, Phase::counting, true, false, true},
        {"holding:2.9999", 12.999, Phase::counting, true, false, true},
        {"snoozed", 10 + ExerciseSession::escHold, Phase::snoozed},
        {"done", 32, Phase::done},
        {"done:1.9999", 33.999, Phase::done},
    };
    for (const auto& c : cases) {
        const auto [session, at] = Gallery::drive(c.state, thirtySeconds(), 7);
        // Near rather than equal, because times this far from the reference cannot hold each
        // millisecond exactly.
        EXPECT_NEAR(at - GalleryStage::start, c.at, 1e-6) << c.state;
        EXPECT_EQ(session->now(), at) << c.state;
        EXPECT_EQ(session->phase(), c.phase) << c.state;
        // A finished agent no longer counts as working, so the finished row expects false here
        // although its agentWorking is true.
        EXPECT_EQ(session->agentWorking(), c.agentWorking && !c.agentFinished) << c.state;
        EXPECT_EQ(session->agentFinished(), c.agentFinished) << c.state;
        EXPECT_EQ(session->isHoldingEsc(), c.holding) << c.state;
        EXPECT_EQ(session->completedBefore(), 7) << c.state;
        // Drive passes on the count before this exercise but has no lifetime count to give.
        EXPECT_EQ(session->lifetimeCompletedBefore(), std::nullopt) << c.state;
    }
    const auto [done, _] = Gallery::drive("done", thirtySeconds(), 2);
    // The done moment stays at 32 however long the state plays on; here no extra time is added, so
    // the session stands right at it.
    EXPECT_EQ(done->doneAt(), GalleryStage::start + 32);
    const auto [snoozed, at] = Gallery::drive("snoozed", thirtySeconds(), 2);
    EXPECT_EQ(snoozed->snoozedAt(), at);
}

// Also reads the middle of the picture, not just corners.
QRgb gradientCorner(const QImage& image, int x, int y) { return image.pixel(x, y); }

// Allows 2 per channel for rounding in the gradient, but none for alpha: the image starts
// transparent, so 255 shows that the desktop covered the pixel fully.
void expectColor(QRgb pixel, int red, int green, int blue) {
    EXPECT_NEAR(qRed(pixel), red, 2);
    EXPECT_NEAR(qGreen(pixel), green, 2);
    EXPECT_NEAR(qBlue(pixel), blue, 2);
    EXPECT_EQ(qAlpha(pixel), 255);
}

TEST(Gallery, DesktopWithoutAPictureIsTheGradient) {
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before pixels are read from the image.
        QPainter painter(&image);
        Gallery::Desktop().paint(painter, QRectF(0, 0, 300, 200));
    }
    expectColor(gradientCorner(image, 0, 0), 41, 51, 77);
    expectColor(gradientCorner(image, 299, 199), 13, 15, 26);
    // Halfway between the two corners on each channel: (41 + 13) / 2 = 27, (51 + 15) / 2 = 33 and
    // (77 + 26) / 2 = 51.5.
    expectColor(gradientCorner(image, 150, 100), 27, 33, 51);
}

TEST(Gallery, DesktopPictureFillsTheFrameBlurred) {
    // Red on the left, blue on the right; filling a wide frame keeps its aspect and cuts the top and bottom.
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    {
        // Painting must be over before the picture is handed to the desktop.
        QPainter painter(&picture);
        painter.fillRect(50, 0, 50, 100, Qt::blue);
    }
    // Filling 400 by 300 scales the square by 4 to 400 by 400 and cuts 50 rows from the top and
    // the bottom. The edge between red and blue then stands at x = 200, and the samples at 60 and
    // 340 lie 140 pixels away from it.
    const Gallery::Desktop desktop(picture);
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        desktop.paint(painter, QRectF(0, 0, 400, 300));
    }
    const QColor left = image.pixelColor(60, 150);
    const QColor middle = image.pixelColor(200, 150);
    const QColor right = image.pixelColor(340, 150);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 40);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 40);
    // The blur mixes the halves where they meet and lets the edges go translucent.
    EXPECT_NEAR(middle.red(), middle.blue(), 10);
    // An even mix of full red and blue would leave about 127 of each, so this rules out a middle
    // that is merely dark.
    EXPECT_GT(middle.red(), 90);
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 200);
    EXPECT_GT(middle.alpha(), 250);
}

TEST(Gallery, WallpaperIsAReadablePictureElseNone) {
    TemporaryDirectory folder;
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "desk.png").string())));
    // Begins as a WebP file does but holds no picture, so this case fails in decoding and not in
    // finding the file.
    testing::writeFile(folder / "desk.webp", "RIFF----WEBPVP8 not a picture");

    // The variables are passed as a map, so the process environment is left alone.
    const auto found = Gallery::wallpaper({{"BREVORA_WALLPAPER", (folder / "desk.png").string()}});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), QSize(8, 4));
    // No desktop picture ships, so a missing or undecodable one leaves the gradient.
    EXPECT_FALSE(Gallery::wallpaper({{"BREVORA_WALLPAPER", (folder / "missing.png").string()}}));
    EXPECT_FALSE(Gallery::wallpaper({{"BREVORA_WALLPAPER", (folder / "desk.webp").string()}}));
    EXPECT_FALSE(Gallery::wallpaper({}));
}

TEST(Gallery, CheckoutCandidatesFromTheCurrentFolderThenTheProgram) {
    TemporaryDirectory folder;
    std::filesystem::create_directories(folder / "a/b/c");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(folder / "a/b/c");
    const auto candidates = Gallery::repoCandidates("data/exercise-library.json");
    // Put back before the checks, so that a failed assertion cannot leave later tests in a folder
    // that is being removed.
    std::filesystem::current_path(before);

    // The current folder is reported with symbolic links resolved, while the temporary path may
    // run through one.
    const auto root = std::filesystem::canonical(folder.path());
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    ASSERT_EQ(candidates.size(), 3u);
    // Two levels above a/b/c comes before the current folder itself.
    EXPECT_EQ(candidates[0], root / "a/data/exercise-library.json");
    EXPECT_EQ(candidates[1], root / "a/b/c/data/exercise-library.json");
    // From build/<preset>/bin/<program>: the checkout.
    EXPECT_EQ(candidates[2], program.parent_path().parent_path().parent_path().parent_path() /
                                 "data/exercise-library.json");
}

TEST(Gallery, RequestedByEitherVariableEvenWhenEmpty) {
    // Cleared first so that a value inherited from outside cannot decide the result.
    unsetenv(Gallery::singleVariable);
    unsetenv(Gallery::allVariable);
    EXPECT_FALSE(Gallery::isRequested());
    // An empty optional means that no gallery was asked for, as distinct from a status of any
    // value.
    EXPECT_EQ(Gallery::renderIfRequested(), std::nullopt);
    setenv(Gallery::singleVariable, "", 1);
    EXPECT_TRUE(Gallery::isRequested());
    unsetenv(Gallery::singleVariable);
    setenv(Gallery::allVariable, "", 1);
    EXPECT_TRUE(Gallery::isRequested());
    unsetenv(Gallery::allVariable);
}

// Draws overlays with the library the build made, so these tests need it to be in reach.
class GalleryPicture : public ::testing::Test {
protected:
    // Loading happens once for the suite. The fixture owns the object through the pointer and
    // frees it in TearDownTestSuite; the optional inside is empty when no library was found.
    static void SetUpTestSuite() { library = new std::optional<Catalogue>(Gallery::catalogue()); }
    static void TearDownTestSuite() {
        delete library;
        library = nullptr;
    }

    // Needs a loaded library that has this version, which is why the tests assert *library before
    // they render.
    static ExerciseCard card() {
        const Version* version = (*library)->version(VersionID("push-up-desk"));
        return (*library)->card(*version, DoseTarget{}, CueContext{});
    }

    // Plays a new session for each call, draws it and decodes the PNG again. A failed drawing
    // comes back as a null image, whose size the callers' size checks reject.
    static QImage render(const char* state, QSizeF size = {1470, 956}) {
        const auto [session, at] = Gallery::drive(state, card(), 2);
        const auto data = Gallery::renderOverlay(session, at, size, Gallery::Desktop(), 1);
        if (!data) return {};
        return QImage::fromData(*data, "PNG");
    }

    static std::optional<Catalogue>* library;
};

std::optional<Catalogue>* GalleryPicture::library = nullptr;

TEST_F(GalleryPicture, DrawsTheExerciseOverTheDimmedDesktop) {
    ASSERT_TRUE(*library) << "the build's library";
    const QImage picture = render("ready");
    ASSERT_EQ(picture.size(), QSize(1470, 956));

    // The desktop as the overlay dims it, with nothing on it.
    QImage bare(1470, 956, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&bare);
        Gallery::Desktop().paint(painter, QRectF(0, 0, 1470, 956));
        Backdrop{OverlayLook{}}.paint(painter, QRectF(0, 0, 1470, 956), {});
    }
    // Looks at every second pixel in both directions and counts those whose three channels
    // together differ by more than 24, so slight rounding differences do not count. The middle
    // area has 300 by 350 samples, of which over 500 must differ; the corners have 60 by 60, of
    // which none may.
    const auto differs = [&](QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2) {
                const QColor a = picture.pixelColor(x, y);
                const QColor b = bare.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(differs(QRect(435, 150, 600, 700)), 500);
    EXPECT_EQ(differs(QRect(0, 0, 120, 120)), 0);
    // 1350 + 120 = 1470 and 836 + 120 = 956, so this square ends exactly in the bottom right
    // corner.
    EXPECT_EQ(differs(QRect(1350, 836, 120, 120)), 0);
}

TEST_F(GalleryPicture, OneStateDrawsTheSamePixelsEachTime) {
    ASSERT_TRUE(*library);
    const QImage first = render("holding:1.5", {800, 600});
    ASSERT_EQ(first.size(), QSize(800, 600));
    EXPECT_EQ(render("holding:1.5", {800, 600}), first);
    // A second less of extra time must change the picture, or the equality above would prove
    // nothing.
    EXPECT_NE(render("holding:0.5", {800, 600}), first);
    // A fractional side is rounded up to whole pixels: 640.5 gives 641.
    EXPECT_EQ(render("ready", {640.5, 480}).size(), QSize(641, 480));
}

} // namespace
} // namespace brevora
