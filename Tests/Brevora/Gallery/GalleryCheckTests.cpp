/*
 * Runs the built program in a temporary home and checks what it leaves on disk and on standard
 * error. The gallery is split into shares: for each, the GalleryCheck fixture seeds the home, runs
 * the program once with that share's beginnings and keeps the result for five checks to read.
 * Expected names and sizes come from a checked-in manifest. Separate tests show that the shares
 * divide the manifest without gaps or overlaps, that its reader rejects malformed sizes, and that
 * the program stops when its folder can't be made.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "Tests/Support/GalleryManifest.hpp"
#include "Tests/Support/IsolatedRun.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

using Finished = testing::IsolatedRun;

// The built program in a home of its own, with no display, in a time zone other than the gallery's own.
Finished runProgram(const fs::path& root, std::vector<std::string> variables) {
    // Both folders lie under root, where the checks can look for leftovers. Creating them does no
    // harm when the fixture has already filled the home, since create_directories leaves an
    // existing folder and its contents alone.
    const fs::path home = root / "home";
    const fs::path runtime = root / "runtime";
    fs::create_directories(home);
    fs::create_directories(runtime);
    variables.insert(variables.end(), {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                                       "LANG=C.UTF-8", "TZ=America/New_York", "QT_QPA_PLATFORM=offscreen"});
    return testing::runIsolated(testing::buildPath("bin/brevora"), std::move(variables), root, root);
}

// Indexes the manifest by file name; a repeated name keeps its first row. The key is copied from
// the name before the file is moved from, because a pair builds its first member before its
// second.
std::map<std::string, testing::GalleryFile> manifest() {
    std::map<std::string, testing::GalleryFile> files;
    for (auto& file : testing::readGalleryManifest(testing::fixturePath("Gallery/files.tsv")))
        files.emplace(file.name, std::move(file));
    return files;
}

// Looks at every third pixel of every third row, so a row 7 wide is read at x 0, 3 and 6, and
// stops at the first difference. The image must not be empty, as the first pixel is read unasked.
bool singleColour(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first) return false;
    return true;
}

// A share of the gallery: the files that one of its beginnings starts, drawn by one run of the program, and the
// titles of the groups that run draws. The shares together hold every file of the manifest once (checked below),
// so that each share is one test and the whole gallery is drawn in parallel.
struct Share {
    std::string name;
    std::vector<std::string> beginnings;
    std::vector<std::string> groups;
};

// "overlay-a" … "overlay-d": the files of a group whose next letter is in the range.
std::vector<std::string> lettered(const std::string& group, char first, char last) {
    // Both ends count: overlay- with a to c gives overlay-a, overlay-b and overlay-c. A file whose
    // next character is a digit or a capital matches none of these and needs a beginning of its
    // own.
    std::vector<std::string> beginnings;
    for (char letter = first; letter <= last; ++letter) beginnings.push_back(group + letter);
    return beginnings;
}

// Each share is one program run of roughly the same length.
const std::vector<Share>& shares() {
    // One lasting vector, returned by reference. Callers take begin() and end() from separate
    // calls, and with a copy returned each time those iterators would belong to different vectors.
    static const std::vector<Share> all = {
        {"OverlayAToC", lettered("overlay-", 'a', 'c'), {"Overlay"}},
        {"OverlayDToE", lettered("overlay-", 'd', 'e'), {"Overlay"}},
        {"OverlayFToH", lettered("overlay-", 'f', 'h'), {"Overlay"}},
        {"OverlayIToP", lettered("overlay-", 'i', 'p'), {"Overlay"}},
        {"OverlayQToR", lettered("overlay-", 'q', 'r'), {"Overlay"}},
        {"OverlaySToZ", lettered("overlay-", 's', 'z'), {"Overlay"}},
        {"OnboardingAToC", lettered("onboarding-", 'a', 'c'), {"Onboarding"}},
        {"OnboardingDToZ", lettered("onboarding-", 'd', 'z'), {"Onboarding"}},
        {"WindowAToR", lettered("window-", 'a', 'r'), {"Window"}},
        {"WindowSToZ", lettered("window-", 's', 'z'), {"Window"}},
        {"InstallAndMenu", {"install-", "menu."}, {"Install", "Menu"}},
    };
    return all;
}

// The share's name stands for it in the test's name.
void PrintTo(const Share& share, std::ostream* out) { *out << share.name; }

// The match goes one way and minds case: overlay-ready-1280x800.png belongs to overlay-r, but a
// beginning longer than the file name matches nothing.
bool begins(const Share& share, const std::string& file) {
    return std::any_of(share.beginnings.begin(), share.beginnings.end(),
                       [&](const std::string& beginning) { return file.starts_with(beginning); });
}

std::string joined(const std::vector<std::string>& beginnings) {
    std::string text;
    // The comma goes before each piece but the first, so install- and menu. become
    // "install-,menu." with no empty piece at either end.
    for (const auto& beginning : beginnings) text += (text.empty() ? "" : ",") + beginning;
    return text;
}

// One share of the gallery, drawn once for every check below.
class GalleryCheck : public ::testing::TestWithParam<Share> {
protected:
    // googletest builds a new fixture for each test, so this folder and the run's result belong to
    // one share and are not seen by another.
    TemporaryDirectory root;
    Finished finished;
    std::string standardBefore;

    fs::path output() const { return root / "gallery"; }
    fs::path home() const { return root / "home"; }
    fs::path defaultsFolder() const { return home() / ".config/app.brevora.mac"; }

    void SetUp() override {
        fs::create_directories(defaultsFolder());
        // Compared as whole text after the run, so a rewrite that kept the values but changed the
        // spacing would show too.
        standardBefore = "{\"sound\": false, \"kept\": \"as it was\"}\n";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the program starts.
        std::ofstream(defaultsFolder() / "app.brevora.mac.json") << standardBefore;
        // The single-overlay variable loses to the gallery's.
        finished = runProgram(root.path(), {"BREVORA_SNAPSHOT_ALL=" + output().string(),
                                            "BREVORA_SNAPSHOT_ONLY=" + joined(GetParam().beginnings),
                                            "BREVORA_SNAPSHOT=" + (root / "single.png").string()});
    }
    void ExitsCleanlyWithOneProgressLinePerGroupAndNothingElse();
    void HoldsExactlyTheManifestsFilesEachDecodingAtItsSize();
    void IndexLinksEveryPictureOnceAsLinkAndImage();
    void LeavesTheHomeAsItFoundIt();
    void WritesTheMenusAsCheckedIn();
};

void GalleryCheck::ExitsCleanlyWithOneProgressLinePerGroupAndNothingElse() {
    EXPECT_EQ(finished.status, 0) << finished.errors;
    // Each line has to match in full, so a Qt warning or a failure message on standard error
    // breaks the check as well.
    const std::regex progress("render-all: (Overlay|Install|Onboarding|Window|Menu) done at [0-9]+ s\n");
    std::vector<std::string> groups;
    std::istringstream lines(finished.errors);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        // Needs a name: the match points into this string, and std::regex_match refuses a
        // temporary one together with an smatch.
        const std::string whole = line + "\n";
        ASSERT_TRUE(std::regex_match(whole, match, progress)) << "unexpected line: " << line;
        groups.push_back(match[1]);
    }
    // Each group of the share logs once (the window's two passes once each), in the run's order, and no other.
    const auto& wanted = GetParam().groups;
    for (const auto& group : wanted)
        EXPECT_NE(std::find(groups.begin(), groups.end(), group), groups.end()) << group << " never logged";
    // Each search starts just past the previous hit. Two Window lines take the fourth and fifth
    // entries; a third would search from Menu onwards, reach the end and fail. Groups that are not
    // in the share are simply stepped over.
    const std::vector<std::string> order = {"Overlay", "Install", "Onboarding", "Window", "Window", "Menu"};
    auto next = order.begin();
    for (const auto& group : groups) {
        EXPECT_NE(std::find(wanted.begin(), wanted.end(), group), wanted.end()) << group << " is not in the share";
        next = std::find(next, order.end(), group);
        ASSERT_NE(next, order.end()) << group << " out of order";
        ++next;
    }
    EXPECT_FALSE(fs::exists(root / "single.png"));
}

void GalleryCheck::HoldsExactlyTheManifestsFilesEachDecodingAtItsSize() {
    const auto expected = manifest();
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(output())) present.insert(entry.path().filename().string());
    // Every run writes the index, whichever beginnings were chosen, so it is expected in each
    // share.
    std::set<std::string> listed = {"index.html"};
    for (const auto& [name, unused] : expected)
        if (begins(GetParam(), name)) listed.insert(name);
    // Comparing whole sets catches a missing file and an unexpected one alike.
    EXPECT_EQ(present, listed);
    for (const auto& entry : expected) {
        const auto& name = entry.first;
        const auto& size = entry.second;  // named, not bound: clang 14 lets no lambda capture a binding
        // Pictures of other shares are not in this folder. One missing from this share was
        // reported by the comparison above, so skipping it lets the rest still be measured.
        if (!name.ends_with(".png") || !present.contains(name)) continue;
        const QImage image(QString::fromStdString((output() / name).string()));
        // Stops before singleColour, which needs a pixel to read.
        ASSERT_FALSE(image.isNull()) << name;
        // A side the manifest leaves open accepts any size.
        const auto fits = [](int actual, const std::optional<testing::GalleryFile::Side>& wanted) {
            return !wanted || wanted->fits(actual);
        };
        EXPECT_TRUE(fits(image.width(), size.width) && fits(image.height(), size.height))
            << name << " is " << image.width() << " x " << image.height();
        EXPECT_FALSE(singleColour(image)) << name << " is one colour";
    }
}

void GalleryCheck::IndexLinksEveryPictureOnceAsLinkAndImage() {
    const std::string page = testing::readFile(output() / "index.html");
    // Captures the link and the image source of each figure. The page escapes names, so one
    // containing an ampersand would not equal the name on disk; the comparison below relies on
    // plain file names.
    const std::regex figure("<figure><a href=\"([^\"]*)\"><img src=\"([^\"]*)\"");
    std::map<std::string, int> linked;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), figure); it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[1], (*it)[2]);
        ++linked[(*it)[1]];
    }
    std::map<std::string, int> pictures;
    for (const auto& entry : fs::directory_iterator(output()))
        if (entry.path().extension() == ".png") pictures[entry.path().filename().string()] = 1;
    // Each picture on disk counts as 1, so the maps differ if one is linked twice, not linked at
    // all, or linked without being there.
    EXPECT_EQ(linked, pictures);
    // A page written part way says "stopped after" in its status line, without this text.
    EXPECT_NE(page.find(", in "), std::string::npos) << "the last page is the finished one";
}

void GalleryCheck::LeavesTheHomeAsItFoundIt() {
    EXPECT_EQ(testing::readFile(defaultsFolder() / "app.brevora.mac.json"), standardBefore);
    // Searches at every depth and by prefix, so a leftover suite is found whatever its folder or
    // extension.
    for (const auto& entry : fs::recursive_directory_iterator(home()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("app.brevora.mac.snapshots")) << entry.path();
    EXPECT_FALSE(fs::exists(home() / ".local/share/Brevora"));
    EXPECT_TRUE(fs::is_empty(root / "runtime"));
}

void GalleryCheck::WritesTheMenusAsCheckedIn() {
    // Only the share holding "menu." goes past this line; for the others the check passes without
    // looking at anything.
    if (!begins(GetParam(), "menu.txt")) return;
    EXPECT_EQ(testing::readFile(output() / "menu.txt"), testing::readFile(testing::fixturePath("Gallery/menu.txt")));
}

// One test a share, so that each share is drawn once per run of the suite.
TEST_P(GalleryCheck, DrawsItsShareOfTheManifestAndLeavesNothingBehind) {
    {
        // Names the check in any failure reported before the block closes. A failed ASSERT leaves
        // only the method it is in, so the later checks still run.
        SCOPED_TRACE("ExitsCleanlyWithOneProgressLinePerGroupAndNothingElse");
        ExitsCleanlyWithOneProgressLinePerGroupAndNothingElse();
    }
    {
        SCOPED_TRACE("HoldsExactlyTheManifestsFilesEachDecodingAtItsSize");
        HoldsExactlyTheManifestsFilesEachDecodingAtItsSize();
    }
    {
        SCOPED_TRACE("IndexLinksEveryPictureOnceAsLinkAndImage");
        IndexLinksEveryPictureOnceAsLinkAndImage();
    }
    {
        SCOPED_TRACE("LeavesTheHomeAsItFoundIt");
        LeavesTheHomeAsItFoundIt();
    }
    {
        SCOPED_TRACE("WritesTheMenusAsCheckedIn");
        WritesTheMenusAsCheckedIn();
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, GalleryCheck, ::testing::ValuesIn(shares()));

// Needs no run of the program. A count of 0 means no share would draw the file, and 2 that it
// would be drawn twice. The index is left out because every share writes its own.
TEST(GalleryShares, TogetherHoldEveryFileOfTheManifestOnce) {
    for (const auto& entry : manifest()) {
        const auto& name = entry.first;  // named, not bound: clang 14 lets no lambda capture a binding
        if (name == "index.html") continue;
        const auto holding = std::count_if(shares().begin(), shares().end(),
                                           [&](const Share& share) { return begins(share, name); });
        EXPECT_EQ(holding, 1) << name;
    }
}

TEST(GalleryManifest, ReadsEverySizeFormAndNamesTheLineOfOneItCannot) {
    TemporaryDirectory root;
    // Columns are separated by tabs: name, width, height. A star asks for nothing, a bare number
    // is exact and ">=" sets a minimum. The blank line is skipped, so four lines give three files.
    testing::writeFile(root / "files.tsv", "index.html\t*\t*\n\npanel.png\t360\t>=148\nmenu.png\t2188\t*\n");
    const auto files = testing::readGalleryManifest(root / "files.tsv");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_FALSE(files[0].width || files[0].height);
    ASSERT_TRUE(files[1].width && files[1].height);
    EXPECT_TRUE(files[1].width->fits(360) && !files[1].width->fits(361));
    EXPECT_TRUE(files[1].height->fits(148) && files[1].height->fits(400) && !files[1].height->fits(147));
    EXPECT_TRUE(files[2].width && !files[2].height);

    // Covers trailing text, a missing number, an empty field, a negative, a doubled sign, zero,
    // and a number too large for a 32-bit int.
    for (const std::string bad : {"12px", ">=", "", "-4", ">=>=3", "0", "99999999999"}) {
        testing::writeFile(root / "bad.tsv", "index.html\t*\t*\nx.png\t10\t" + bad + "\n");
        try {
            // The reader must throw a runtime_error. Any other type, such as the out_of_range that
            // std::stoi throws for a huge number, would pass the handler and fail the test.
            testing::readGalleryManifest(root / "bad.tsv");
            ADD_FAILURE() << "read \"" << bad << "\"";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("bad.tsv line 2: ")) << error.what();
        }
    }
    // A row with two columns is refused too, not read as having an open height.
    testing::writeFile(root / "short.tsv", "x.png\t10\n");
    EXPECT_THROW(testing::readGalleryManifest(root / "short.tsv"), std::runtime_error);
}

TEST(GalleryFolder, ThatCannotBeAFolderEndsWithOneLine) {
    TemporaryDirectory root;
    std::ofstream(root / "plain") << "a file";
    // No beginnings are given, yet nothing is drawn, because the program ends at the folder it
    // can't create.
    const auto finished = runProgram(root.path(), {"BREVORA_SNAPSHOT_ALL=" + (root / "plain/gallery").string()});
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(finished.errors.starts_with("Can't create " + (root / "plain/gallery").string() + ": "))
        << finished.errors;
    EXPECT_EQ(std::count(finished.errors.begin(), finished.errors.end(), '\n'), 1) << finished.errors;
    // Unlike GalleryCheck, this test seeds no defaults folder, so finding one would mean the
    // program had made it.
    EXPECT_FALSE(fs::exists(root / "home/.config/app.brevora.mac"));
}

} // namespace
} // namespace brevora
