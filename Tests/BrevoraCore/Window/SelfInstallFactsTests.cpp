/*
 * Checks the facts that installing depends on, read from real temporary folders, the running
 * process and mount tables. SelfInstallFacts looks at folders, build-info files, sizes and /proc,
 * while MountInfo parses mount table text and finds the removable medium that holds a tree. The
 * parser is tested on fixed text, so its results do not depend on the machine.
 * SelfInstallFacts::removableMedia joins the two by taking the path of the table to read.
 */
#include "BrevoraCore/Window/MountInfo.hpp"
#include "BrevoraCore/Window/SelfInstallFacts.hpp"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;
using SelfInstall::Destination;

namespace {

// Puts the file where SelfInstallFacts::build looks for it below a tree. create_directories
// accepts folders that already exist, so a test can call this again to try other contents on the
// same tree.
void writeBuildInfo(const fs::path& tree, const std::string& contents) {
    fs::create_directories(tree / "share/brevora");
    writeFile(tree / "share/brevora/build-info.json", contents);
}

// Lines as the kernel writes them: spaces in a mount point stand as "\040".
constexpr std::string_view mountTable =
    "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "24 21 0:22 / /run rw,nosuid shared:5 - tmpfs tmpfs rw\n"
    "71 24 8:17 / /run/media/a/My\\040Stick rw,nosuid master:3 - vfat /dev/sdb1 rw,uid=1000\n"
    "72 21 7:0 / /media/a/Brevora\\0400.1 ro shared:40 - iso9660 /dev/loop0 ro\n"
    "73 21 7:1 / /mnt ro - squashfs /dev/loop1 ro\n"
    "not a mount line\n"
    "74 21 8:2 / /home rw shared:9 - ext4 /dev/sda2 rw\n";

} // namespace

TEST(SelfInstallFacts, FolderStateFromTemporaryRoots) {
    TemporaryDirectory home;
    const auto user = SelfInstall::destinationPath(Destination::userApplications, home.path().string());

    // No ~/.local yet: the home decides whether ~/.local/opt can be made.
    ASSERT_FALSE(fs::exists(home / ".local"));
    // The three values say whether a copy is there, which build it has, and whether the folder can
    // be written.
    EXPECT_EQ(SelfInstallFacts::folderState(Destination::userApplications, home.path().string()),
              (SelfInstall::Folder{false, std::nullopt, true}));

    // A destination folder without build info still counts as a copy, one whose build is unknown.
    fs::create_directories(fs::path(user) / "bin");
    EXPECT_EQ(SelfInstallFacts::folderState(Destination::userApplications, home.path().string()),
              (SelfInstall::Folder{true, std::nullopt, true}));

    // The version must be a JSON string; the number 12 gives no build.
    writeBuildInfo(user, R"({"CFBundleVersion": 12})");
    EXPECT_EQ(SelfInstallFacts::build(user), std::nullopt);

    // Blanks around the number are trimmed and trailing zeros dropped, so this equals build 1.2.
    writeBuildInfo(user, R"({"CFBundleVersion": " 1.2.0 "})");
    EXPECT_EQ(SelfInstallFacts::folderState(Destination::userApplications, home.path().string()),
              (SelfInstall::Folder{true, BuildNumber::parse("1.2"), true}));
}

TEST(SelfInstallFacts, CanWriteAsksTheNearestFolderThatExists) {
    TemporaryDirectory root;
    EXPECT_TRUE(SelfInstallFacts::canWrite(root.path()));
    EXPECT_TRUE(SelfInstallFacts::canWrite(root / "missing"));
    // Neither missing folder exists, so the answer comes from root, the nearest one that does.
    EXPECT_TRUE(SelfInstallFacts::canWrite(root / "missing/deeper"));
    // A relative path with no existing parent, like an empty path, counts as not writable.
    EXPECT_FALSE(SelfInstallFacts::canWrite("relative/missing"));
    EXPECT_FALSE(SelfInstallFacts::canWrite(""));
    if (::geteuid() != 0) { // root may write anywhere
        fs::create_directories(root / "locked");
        // Read and execute permission let the lookup pass through the folder, while new entries in
        // it are refused. The missing folders below it therefore take their answer from here.
        fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(SelfInstallFacts::canWrite(root / "locked/missing/deeper"));
        fs::permissions(root / "locked", fs::perms::owner_all);
    }
}

TEST(SelfInstallFacts, BuildOfTheRunningTreeNeedsItsBuildInfoText) {
    TemporaryDirectory tree;
    EXPECT_EQ(SelfInstallFacts::build(tree.path()), std::nullopt);
    // In turn an empty file, unfinished JSON, an array instead of an object, a version with a
    // letter in it, and null. Each must give no build rather than throw.
    for (const char* contents : {"", "{", R"(["7"])", R"({"CFBundleVersion": "7x"})", R"({"CFBundleVersion": null})"}) {
        SCOPED_TRACE(contents);
        writeBuildInfo(tree.path(), contents);
        EXPECT_EQ(SelfInstallFacts::build(tree.path()), std::nullopt);
    }
    // The build comes from CFBundleVersion, 7, and not from the short version string beside it.
    writeBuildInfo(tree.path(), R"({"CFBundleVersion": "7", "CFBundleShortVersionString": "0.1.0"})");
    EXPECT_EQ(SelfInstallFacts::build(tree.path()), BuildNumber::parse("7"));
}

TEST(SelfInstallFacts, BytesCountFilesInHiddenFoldersAndFollowNoLink) {
    TemporaryDirectory outside;
    writeFile(outside / "large", std::string(1000, 'x'));

    TemporaryDirectory tree;
    fs::create_directories(tree / ".hidden/deeper");
    writeFile(tree / "a", std::string(3, 'x'));
    writeFile(tree / ".hidden/deeper/b", std::string(40, 'x'));
    writeFile(tree / ".c", std::string(500, 'x'));
    fs::create_directories(tree / "empty");
    // Following either link would add the 1000 bytes of the outside file to the total.
    fs::create_symlink(outside / "large", tree / "link-to-file");
    fs::create_directory_symlink(outside.path(), tree / "link-to-folder");

    // 3 + 40 + 500: the plain file, the one two folders down inside a hidden folder, and the
    // hidden file. Folders and links add nothing.
    EXPECT_EQ(SelfInstallFacts::bytes(tree.path()), 543);
    EXPECT_EQ(SelfInstallFacts::bytes(tree / "missing"), 0);
}

TEST(SelfInstallFacts, IsRunningFindsThisProcessInItsOwnTree) {
    // On Linux this link names the program file of the current process, so its parent folder is a
    // tree that is certainly running.
    const auto program = fs::read_symlink("/proc/self/exe");
    EXPECT_TRUE(SelfInstallFacts::isRunning(program.parent_path()));
    EXPECT_TRUE(SelfInstallFacts::isRunning(program.parent_path().string() + "/"));

    TemporaryDirectory elsewhere;
    EXPECT_FALSE(SelfInstallFacts::isRunning(elsewhere.path()));
    // A sibling whose name starts like the tree's is another tree.
    EXPECT_FALSE(SelfInstallFacts::isRunning(program.string().substr(0, program.string().size() - 1)));
    // A folder that does not exist holds no running program.
    EXPECT_FALSE(SelfInstallFacts::isRunning(elsewhere / "missing"));
}

TEST(MountInfo, ParsesTheKernelsLinesAndUnescapesTheirFields) {
    const auto mounts = MountInfo::parse(mountTable);
    // Seven lines go in and six mounts come out, because the line that is no mount is skipped
    // without ending the parse.
    ASSERT_EQ(mounts.size(), 6u);
    // The mount point is the fifth field. The type and the source are the first two fields after
    // the lone dash, which is why the varying number of optional fields before it must not matter.
    EXPECT_EQ(mounts[2], (Mount{"/run/media/a/My Stick", "vfat", "/dev/sdb1"}));
    EXPECT_EQ(mounts[3], (Mount{"/media/a/Brevora 0.1", "iso9660", "/dev/loop0"}));
    // Optional fields may be missing before the separator; a backslash that starts no escape stays.
    EXPECT_EQ(mounts[4], (Mount{"/mnt", "squashfs", "/dev/loop1"}));
    // An escape needs three octal digits, so "\04" at the end stays as written. In the next check
    // "\134" is complete and becomes one backslash.
    EXPECT_EQ(MountInfo::parse("1 1 0:1 / /a\\04 rw - t s o\n2 1 0:1 / /b\\134x rw - t s o")[0].mountPoint, "/a\\04");
    EXPECT_EQ(MountInfo::parse("2 1 0:1 / /b\\134x rw - t s o")[0].mountPoint, "/b\\x");
    // Without the separating dash the type and source cannot be located, and the line is dropped.
    EXPECT_TRUE(MountInfo::parse("1 1 0:1 / /a rw t s o").empty());
}

TEST(MountInfo, FindsTheRemovableMediaHoldingTheTree) {
    const auto mounts = MountInfo::parse(mountTable);
    struct Case {
        const char* tree;
        const char* mountPoint; // nothing: no removable media
    };
    // The mount point itself counts as on the medium, as the second row shows. "My Sticky" begins
    // with "My Stick" but is a different folder, so a match must end at a slash or at the end of
    // the path.
    const Case cases[] = {
        {"/run/media/a/My Stick/Brevora", "/run/media/a/My Stick"},
        {"/run/media/a/My Stick", "/run/media/a/My Stick"},
        {"/media/a/Brevora 0.1/Brevora", "/media/a/Brevora 0.1"},
        {"/run/media/a/My Sticky/Brevora", nullptr}, // on /run, a tmpfs
        {"/home/a/Downloads/Brevora", nullptr},
        {"/opt/Brevora", nullptr},
        {"/mnt/Brevora", nullptr}, // "/mnt" itself is no folder under "/mnt/"
        {"/", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        const auto media = MountInfo::removableMedia(c.tree, mounts);
        if (c.mountPoint) {
            // ASSERT leaves the test here, before the next line would dereference an empty
            // optional.
            ASSERT_TRUE(media);
            EXPECT_EQ(media->mountPoint, c.mountPoint);
        } else {
            EXPECT_EQ(media, std::nullopt);
        }
    }
    // Mount 3 is the iso9660 one on /dev/loop0, mount 2 the vfat stick on /dev/sdb1.
    EXPECT_TRUE(MountInfo::isImageFile(mounts[3]));
    EXPECT_FALSE(MountInfo::isImageFile(mounts[2]));
}

TEST(MountInfo, TheLastMountOnAPointIsTheOneSeen) {
    // A later mount hides an earlier one on the same point, so table order decides and /dev/loop3
    // is expected over /dev/sdb1.
    const auto mounts = MountInfo::parse("1 0 0:1 / /media/s rw - vfat /dev/sdb1 rw\n"
                                         "2 1 7:0 / /media/s ro - iso9660 /dev/loop3 ro\n");
    EXPECT_EQ(MountInfo::removableMedia("/media/s/Brevora", mounts)->source, "/dev/loop3");
}

TEST(SelfInstallFacts, RemovableMediaReadsTheMountTable) {
    TemporaryDirectory root;
    writeFile(root / "mountinfo", std::string(mountTable));
    EXPECT_EQ(SelfInstallFacts::removableMedia("/run/media/a/My Stick/Brevora", root / "mountinfo")->source,
              "/dev/sdb1");
    // A mount table that cannot be read means no removable medium, not an error.
    EXPECT_EQ(SelfInstallFacts::removableMedia("/run/media/a/My Stick/Brevora", root / "missing"), std::nullopt);
    // This reads the machine's real table and so requires that its temporary folder is not on
    // removable media.
    EXPECT_EQ(SelfInstallFacts::removableMedia(root.path(), "/proc/self/mountinfo"), std::nullopt);
}
