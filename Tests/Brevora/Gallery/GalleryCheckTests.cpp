#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "Tests/Support/IsolatedRun.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

using Finished = testing::IsolatedRun;

// The built program in a home of its own, with no display, in a time zone other than the gallery's own.
Finished runProgram(const fs::path& root, std::vector<std::string> variables) {
    const fs::path home = root / "home";
    const fs::path runtime = root / "runtime";
    fs::create_directories(home);
    fs::create_directories(runtime);
    variables.insert(variables.end(), {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                                       "LANG=C.UTF-8", "TZ=America/New_York", "QT_QPA_PLATFORM=offscreen"});
    return testing::runIsolated(testing::buildPath("bin/brevora"), std::move(variables), root, root);
}

struct Expected {
    // Absent: the content decides.
    std::optional<int> width;
    std::optional<int> height;
    bool atLeast = false;
};

std::map<std::string, Expected> manifest() {
    std::map<std::string, Expected> files;
    std::istringstream lines(testing::readFile(testing::fixturePath("Gallery/files.tsv")));
    std::string line;
    const auto number = [](const std::string& text, Expected& expected) -> std::optional<int> {
        if (text == "*") return std::nullopt;
        if (text.starts_with(">=")) {
            expected.atLeast = true;
            return std::stoi(text.substr(2));
        }
        return std::stoi(text);
    };
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string name, width, height;
        std::getline(fields, name, '\t');
        std::getline(fields, width, '\t');
        std::getline(fields, height, '\t');
        Expected expected;
        expected.width = number(width, expected);
        expected.height = number(height, expected);
        files.emplace(name, expected);
    }
    return files;
}

bool singleColour(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first) return false;
    return true;
}

// The whole gallery, drawn once for every check below.
class Gallery : public ::testing::Test {
protected:
    static inline TemporaryDirectory* root = nullptr;
    static inline Finished finished;
    static inline std::string standardBefore;

    static fs::path output() { return *root / "gallery"; }
    static fs::path home() { return *root / "home"; }
    static fs::path defaultsFolder() { return home() / ".config/app.brevora.mac"; }

    static void SetUpTestSuite() {
        root = new TemporaryDirectory();
        fs::create_directories(defaultsFolder());
        standardBefore = "{\"sound\": false, \"kept\": \"as it was\"}\n";
        std::ofstream(defaultsFolder() / "app.brevora.mac.json") << standardBefore;
        // The single-overlay variable loses to the gallery's.
        finished = runProgram(root->path(), {"BREVORA_SNAPSHOT_ALL=" + output().string(),
                                      "BREVORA_SNAPSHOT=" + (*root / "single.png").string()});
    }
    void ExitsCleanlyWithOneProgressLinePerGroupAndNothingElse();
    void HoldsExactlyTheManifestsFilesEachDecodingAtItsSize();
    void IndexLinksEveryPictureOnceAsLinkAndImage();
    void LeavesTheHomeAsItFoundIt();
    void WritesTheMenusAsCheckedIn();
    static void TearDownTestSuite() {
        delete root;
        root = nullptr;
    }
};

void Gallery::ExitsCleanlyWithOneProgressLinePerGroupAndNothingElse() {
    EXPECT_EQ(finished.status, 0) << finished.errors;
    const std::regex progress("render-all: (Overlay|Install|Onboarding|Window|Menu) done at [0-9]+ s\n");
    std::vector<std::string> groups;
    std::istringstream lines(finished.errors);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        const std::string whole = line + "\n";
        ASSERT_TRUE(std::regex_match(whole, match, progress)) << "unexpected line: " << line;
        groups.push_back(match[1]);
    }
    // Each group that drew something logs once, in the run's order; the overlay group always draws.
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front(), "Overlay");
    const std::vector<std::string> order = {"Overlay", "Install", "Onboarding", "Window", "Window", "Menu"};
    auto next = order.begin();
    for (const auto& group : groups) {
        next = std::find(next, order.end(), group);
        ASSERT_NE(next, order.end()) << group << " out of order";
        ++next;
    }
    EXPECT_FALSE(fs::exists(*root / "single.png"));
}

void Gallery::HoldsExactlyTheManifestsFilesEachDecodingAtItsSize() {
    const auto expected = manifest();
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(output())) present.insert(entry.path().filename().string());
    std::set<std::string> listed;
    for (const auto& [name, unused] : expected) listed.insert(name);
    EXPECT_EQ(present, listed);
    for (const auto& entry : expected) {
        const auto& name = entry.first;
        const auto& size = entry.second;  // named, not bound: clang 14 lets no lambda capture a binding
        if (!name.ends_with(".png") || !present.contains(name)) continue;
        const QImage image(QString::fromStdString((output() / name).string()));
        ASSERT_FALSE(image.isNull()) << name;
        const auto fits = [&](int actual, std::optional<int> wanted) {
            return !wanted || (size.atLeast ? actual >= *wanted : actual == *wanted);
        };
        EXPECT_TRUE(fits(image.width(), size.width) && fits(image.height(), size.height))
            << name << " is " << image.width() << " x " << image.height();
        EXPECT_FALSE(singleColour(image)) << name << " is one colour";
    }
}

void Gallery::IndexLinksEveryPictureOnceAsLinkAndImage() {
    const std::string page = testing::readFile(output() / "index.html");
    const std::regex figure("<figure><a href=\"([^\"]*)\"><img src=\"([^\"]*)\"");
    std::map<std::string, int> linked;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), figure); it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[1], (*it)[2]);
        ++linked[(*it)[1]];
    }
    std::map<std::string, int> pictures;
    for (const auto& entry : fs::directory_iterator(output()))
        if (entry.path().extension() == ".png") pictures[entry.path().filename().string()] = 1;
    EXPECT_EQ(linked, pictures);
    EXPECT_NE(page.find(", in "), std::string::npos) << "the last page is the finished one";
}

void Gallery::LeavesTheHomeAsItFoundIt() {
    EXPECT_EQ(testing::readFile(defaultsFolder() / "app.brevora.mac.json"), standardBefore);
    for (const auto& entry : fs::recursive_directory_iterator(home()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("app.brevora.mac.snapshots")) << entry.path();
    EXPECT_FALSE(fs::exists(home() / ".local/share/Brevora"));
    EXPECT_TRUE(fs::is_empty(*root / "runtime"));
}

void Gallery::WritesTheMenusAsCheckedIn() {
    EXPECT_EQ(testing::readFile(output() / "menu.txt"), testing::readFile(testing::fixturePath("Gallery/menu.txt")));
}

// One test, so that the gallery is drawn once per run of the suite.
TEST_F(Gallery, DrawsEveryFileOfTheManifestAndLeavesNothingBehind) {
    {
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

TEST(GalleryFolder, ThatCannotBeAFolderEndsWithOneLine) {
    TemporaryDirectory root;
    std::ofstream(root / "plain") << "a file";
    const auto finished = runProgram(root.path(), {"BREVORA_SNAPSHOT_ALL=" + (root / "plain/gallery").string()});
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(finished.errors.starts_with("Can't create " + (root / "plain/gallery").string() + ": "))
        << finished.errors;
    EXPECT_EQ(std::count(finished.errors.begin(), finished.errors.end(), '\n'), 1) << finished.errors;
    EXPECT_FALSE(fs::exists(root / "home/.config/app.brevora.mac"));
}

} // namespace
} // namespace brevora
