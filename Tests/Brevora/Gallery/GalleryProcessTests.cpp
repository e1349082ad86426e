#include <filesystem>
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

// The program started as a desktop would not start it: no display, a fresh home and current folder, and nothing
// of the test's environment but the sanitizers' options and the variables given.
class GalleryProcess : public ::testing::Test {
protected:
    TemporaryDirectory root;
    fs::path home = root / "home";
    fs::path work = root / "work";
    fs::path program = testing::buildPath("bin/brevora");

    void SetUp() override {
        fs::create_directories(home);
        fs::create_directories(work);
    }

    Finished run(std::vector<std::string> variables) const {
        variables.push_back("HOME=" + home.string());
        return testing::runIsolated(program, std::move(variables), work, root.path());
    }

    // The launch's own places: a gallery run touches none of them.
    void expectHomeUntouched() const {
        EXPECT_FALSE(fs::exists(home / ".local/share/Brevora"));
        EXPECT_FALSE(fs::exists(home / ".config/app.brevora.mac"));
        EXPECT_FALSE(fs::exists(home / ".config/autostart"));
    }
};

TEST_F(GalleryProcess, WritesOnePictureForEachStateAndPrintsNothing) {
    fs::create_directories(work / "shots");
    // Qt talks a lot with every category on; none of it may reach standard error.
    const Finished result = run({"BREVORA_SNAPSHOT=shots/overlay.png", "BREVORA_STATE=ready;done",
                            "QT_LOGGING_RULES=qt.qpa.*=true;qt.text.*=true"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "");
    for (const char* name : {"overlay.0.png", "overlay.1.png"}) {
        const QImage picture(QString::fromStdString((work / "shots" / name).string()), "PNG");
        EXPECT_EQ(picture.size(), QSize(1470, 956)) << name;
    }
    EXPECT_FALSE(fs::exists(work / "shots/overlay.png"));
    expectHomeUntouched();
}

TEST_F(GalleryProcess, EndsWithAStatusForEveryRequest) {
    const struct {
        std::vector<std::string> variables;
        int status;
        std::string errors;
    } cases[] = {
        // An empty value still asks for the gallery; no state means no picture.
        {{"BREVORA_SNAPSHOT=", "BREVORA_STATE="}, 0, ""},
        {{"BREVORA_SNAPSHOT=out.png", "BREVORA_STATE=;;"}, 0, ""},
        {{"BREVORA_SNAPSHOT=out.png", "BREVORA_EXERCISE=no-such-move"}, 1,
         "No exercise version no-such-move in the catalogue\n"},
        {{"BREVORA_SNAPSHOT=missing/out.png", "BREVORA_STATE=ready;done"}, 1, ""},
    };
    for (const auto& c : cases) {
        const Finished result = run(c.variables);
        EXPECT_EQ(result.status, c.status) << c.variables.front();
        EXPECT_EQ(result.output, "") << c.variables.front();
        EXPECT_EQ(result.errors, c.errors) << c.variables.front();
        EXPECT_TRUE(fs::is_empty(work)) << c.variables.front();
    }
    expectHomeUntouched();
}

TEST_F(GalleryProcess, AFailedWriteLeavesTheOtherStates) {
    // The first picture's name is taken by a folder.
    fs::create_directories(work / "out.0.png");
    const Finished result = run({"BREVORA_SNAPSHOT=out.png", "BREVORA_STATE=counting;ready", "BREVORA_SIZE=320x200"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "");
    EXPECT_TRUE(fs::is_directory(work / "out.0.png"));
    EXPECT_EQ(QImage(QString::fromStdString((work / "out.1.png").string()), "PNG").size(), QSize(320, 200));
}

TEST_F(GalleryProcess, WithoutALibraryInReachThereIsNoCatalogue) {
    // A copy far from the build's resources and from any checkout.
    const fs::path copy = root / "far/away/from/bin/brevora";
    fs::create_directories(copy.parent_path());
    fs::copy_file(program, copy);
    program = copy;
    const Finished result = run({"BREVORA_SNAPSHOT=out.png"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "No catalogue: build Brevora, whose build puts the library in share/brevora beside bin\n");
    EXPECT_TRUE(fs::is_empty(work));
}

} // namespace
} // namespace brevora
