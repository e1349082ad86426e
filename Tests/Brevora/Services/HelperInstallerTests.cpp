#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "Brevora/Services/HelperInstaller.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Store/SupportDirectory.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

struct stat statusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}
unsigned modeOf(const fs::path& path) { return statusOf(path).st_mode & 07777; }

// A temporary home whose support folder receives the tool built beside this test.
class HelperInstallerTests : public ::testing::Test {
public:
    TemporaryDirectory home;
    fs::path support = supportDirectory(home.path());
    fs::path installed = support / "bin" / "brevora-hook";
    fs::path tool = home / "program" / "brevora-hook";
    LogLines log;

    void SetUp() override {
        fs::create_directories(tool.parent_path());
        fs::copy_file(buildPath("bin/brevora-hook"), tool);
    }
    void install() { HelperInstaller::installIfNeeded(tool, support); }
};

TEST_F(HelperInstallerTests, FirstStartInstallsAnExecutableCopyOwnerOnly) {
    install();
    EXPECT_EQ(readFile(installed), readFile(tool));
    EXPECT_EQ(modeOf(installed), 0755u);
    EXPECT_EQ(modeOf(installed.parent_path()), 0700u);
    EXPECT_EQ(modeOf(support), 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(installed.parent_path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(log.captured.empty());
    EXPECT_EQ(HelperInstaller::installedPath("/s"), fs::path("/s/bin/brevora-hook"));
}

TEST_F(HelperInstallerTests, EqualBytesAreLeftAloneWhateverTheirModeAndTime) {
    install();
    // An old time and a mode the user chose: a write of any kind would change the one or the other.
    ASSERT_EQ(::chmod(installed.c_str(), 0700), 0);
    const timespec old[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, installed.c_str(), old, 0), 0);
    const auto before = statusOf(installed);

    install();
    const auto after = statusOf(installed);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(modeOf(installed), 0700u);
    EXPECT_TRUE(log.captured.empty());
}

TEST_F(HelperInstallerTests, AChangedToolReplacesTheInstalledOneInOneRename) {
    install();
    // Same size, other bytes: only a comparison of the contents tells them apart.
    auto changed = readFile(tool);
    changed.back() ^= 0x01;
    writeFile(tool, changed);
    // A second name of the old file keeps its bytes only when the tool is replaced rather than written into.
    const auto oldLink = home / "old-tool";
    fs::create_hard_link(installed, oldLink);
    // What a start that died mid-write left, and a link where an older version staged its copy: the one goes, the
    // file the other points to keeps its bytes.
    const auto leftover = support / "bin" / FileStore::temporaryName("brevora-hook");
    writeFile(leftover, "half a tool");
    const auto elsewhere = home / "elsewhere";
    writeFile(elsewhere, "not the tool");
    fs::create_symlink(elsewhere, support / "bin" / "brevora-hook.new");

    install();
    EXPECT_EQ(readFile(installed), changed);
    EXPECT_NE(readFile(oldLink), changed);
    EXPECT_EQ(modeOf(installed), 0755u);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(readFile(elsewhere), "not the tool");
    EXPECT_TRUE(log.captured.empty());
}

TEST_F(HelperInstallerTests, AFolderInTheToolsPlaceLogsOneLineAndStartUpGoesOn) {
    fs::create_directories(installed / "inside");
    install();
    ASSERT_EQ(log.captured.size(), 1u);
    EXPECT_EQ(log.captured[0].level, Log::Level::error);
    EXPECT_TRUE(log.captured[0].text.starts_with("Couldn't install the hook helper: ")) << log.captured[0].text;
    EXPECT_TRUE(fs::is_directory(installed / "inside"));
}

TEST_F(HelperInstallerTests, NoToolBesideTheProgramDoesNothingQuietly) {
    fs::remove(tool);
    install();
    EXPECT_FALSE(fs::exists(support));
    EXPECT_TRUE(log.captured.empty());
}

TEST_F(HelperInstallerTests, TheRunningProgramsToolGoesIntoTheUsersSupportFolder) {
    // This test program lies in the build tree's bin folder, beside the built hook tool.
    EXPECT_EQ(HelperInstaller::bundledPath(), buildPath("bin/brevora-hook"));
    const char* previous = std::getenv("HOME");
    const std::optional<std::string> savedHome = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("HOME", home.path().c_str(), 1);
    HelperInstaller::installIfNeeded();
    if (savedHome) ::setenv("HOME", savedHome->c_str(), 1);
    else ::unsetenv("HOME");
    EXPECT_EQ(readFile(installed), readFile(buildPath("bin/brevora-hook")));
}

} // namespace
