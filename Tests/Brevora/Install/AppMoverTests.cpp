/*
 * Checks how a program tree is copied into a home folder, opened, ejected from and listed in
 * menus, using real files and processes inside temporary folders. The copy cases lay out a source
 * tree, pass it through the install helper, which turns the callbacks into one finished result,
 * and then read what lies under the home folder. A refused install shows as an empty result with
 * the target as it was. The remaining cases start small shell scripts that record how they were
 * called, or compare the folders and arguments handed back.
 */
#include "Brevora/Install/AppMover.hpp"
#include "Brevora/Install/MenuEntry.hpp"
#include "BrevoraCore/Store/AutostartEntry.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <sstream>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tests/Support/TemporaryDirectory.hpp"

#include <QTest>

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;
using SelfInstall::Destination;
using SelfInstall::Plan;

namespace {

// A tree as a release folder holds it, on what stands for a USB stick.
fs::path makeTree(const fs::path& at, const std::string& build, const std::string& program = "#!/bin/sh\n") {
    fs::create_directories(at / "bin");
    // The dot folder catches a copy that passes over hidden names.
    fs::create_directories(at / "share/brevora/.hidden");
    writeFile(at / "bin/brevora", program);
    // Mode 0744: the owner can execute the program, which the case that opens the installed copy
    // relies on.
    fs::permissions(at / "bin/brevora", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    // Nearly all of the tree's weight is here: with the default program and build "8" the files
    // hold 10 + 5000 + 24 + 1 = 5035 bytes.
    writeFile(at / "bin/brevora-hook", std::string(5000, 'h'));
    writeFile(at / "share/brevora/build-info.json", R"({"CFBundleVersion": ")" + build + R"("})");
    writeFile(at / "share/brevora/.hidden/strings", "x");
    // The target is relative, so the link still resolves inside whichever tree holds it. Creating
    // it throws if it already exists, so a tree has to be removed before it is laid out again in
    // the same place.
    fs::create_symlink("brevora", at / "bin/link");
    return at;
}

// An empty installed means either not finished or refused; done tells the two apart.
struct Installing {
    std::vector<double> progress;
    bool done = false;
    std::optional<InstalledCopy> installed;
};

Installing install(const fs::path& tree, const fs::path& home, Plan plan) {
    Installing run;
    AppMover::install({tree, home.string()}, plan, [&](double f) { run.progress.push_back(f); },
                      [&](std::optional<InstalledCopy> installed) {
                          run.installed = std::move(installed);
                          run.done = true;
                      });
    // The wait processes Qt events between checks, so callbacks that arrive through the event loop
    // can run. It ends as soon as done is set, or fails the test after 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.done; }, 10000));
    return run;
}

// Directory order is unspecified, hence the sort. Hidden names are listed too, so a staging folder
// left behind would show up whatever it is called.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Identifies the folder itself and not its contents; lstat does not follow a link in its place.
ino_t inode(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_ino;
}

const Plan copyToUser{Plan::Kind::copy, Destination::userApplications};

} // namespace

TEST(AppMover, CopiesTheTreeIntoTheHomeAndPutsItInTheMenu) {
    TemporaryDirectory media, home;
    const auto tree = makeTree(media / "Brevora", "8");
    const auto target = home / ".local/opt/Brevora";
    // A copy kept where earlier builds installed themselves stays as it is.
    const auto kept = makeTree(home / "Applications/Brevora", "7");

    const auto first = install(tree, home.path(), copyToUser);
    ASSERT_TRUE(first.installed);
    EXPECT_EQ(first.installed->tree, target);
    EXPECT_EQ(first.installed->destination, Destination::userApplications);
    EXPECT_EQ(first.installed->media, std::nullopt); // a temporary folder is no removable media
    ASSERT_FALSE(first.progress.empty());
    EXPECT_EQ(first.progress.back(), 1.0);
    EXPECT_EQ(readFile(target / "share/brevora/.hidden/strings"), "x");
    EXPECT_TRUE(fs::is_symlink(target / "bin/link"));
    EXPECT_EQ(fs::read_symlink(target / "bin/link"), "brevora");
    EXPECT_EQ(namesIn(home / ".local/opt"), std::vector<std::string>{"Brevora"}); // no staging left

    // The entry has to name the copied program, since the source may be gone by the next start.
    const auto entry = AutostartEntry::read(readFile(MenuEntry::location(home.path())));
    EXPECT_EQ(entry.program, (target / "bin/brevora").string());

    // A newer build takes the old tree's place in one exchange; the old tree goes with the staging folder.
    writeFile(target / "left-by-the-old-tree", "");
    // Taken before the second install, to tell a folder that was replaced from one that was
    // refilled.
    const auto before = inode(target);
    // makeTree cannot run over an existing tree, because its link would already be there.
    fs::remove_all(tree);
    makeTree(media / "Brevora", "9");
    const auto second = install(tree, home.path(), copyToUser);
    ASSERT_TRUE(second.installed);
    // Old and new tree exist side by side until the exchange, so they cannot share an inode
    // number.
    EXPECT_NE(inode(target), before);
    // Merging the new files into the old folder would have left this one behind.
    EXPECT_FALSE(fs::exists(target / "left-by-the-old-tree"));
    EXPECT_THAT(readFile(target / "share/brevora/build-info.json"), ::testing::HasSubstr("\"9\""));
    EXPECT_EQ(namesIn(home / ".local/opt"), std::vector<std::string>{"Brevora"});
    EXPECT_THAT(readFile(kept / "share/brevora/build-info.json"), ::testing::HasSubstr("\"7\""));
}

// The folder has the right name but holds neither a program nor a build-info.json. The install
// reports no copy, keeps the notes, leaves no staging folder and writes no menu entry.
TEST(AppMover, LeavesAFolderThatIsNoCopyOfOursAlone) {
    TemporaryDirectory media, home;
    const auto tree = makeTree(media / "Brevora", "8");
    fs::create_directories(home / ".local/opt/Brevora/notes");
    writeFile(home / ".local/opt/Brevora/notes/mine.txt", "keep");

    const auto run = install(tree, home.path(), copyToUser);
    EXPECT_EQ(run.installed, std::nullopt);
    EXPECT_EQ(readFile(home / ".local/opt/Brevora/notes/mine.txt"), "keep");
    EXPECT_EQ(namesIn(home / ".local/opt"), std::vector<std::string>{"Brevora"});
    EXPECT_FALSE(fs::exists(MenuEntry::location(home.path())));
}

TEST(AppMover, DoesNotReplaceARunningInstalledCopy) {
    TemporaryDirectory media, home;
    const auto tree = makeTree(media / "Brevora", "9");
    const auto installed = makeTree(home / ".local/opt/Brevora", "8");
    // A real binary is needed here: for a shell script, /proc/<pid>/exe would name the interpreter
    // and not the file in the installed tree.
    fs::copy_file("/bin/sleep", installed / "bin/brevora", fs::copy_options::overwrite_existing);
    const pid_t running = fork();
    if (running == 0) {
        // Thirty seconds outlast the two waits that follow, at most 5 + 10, so the program is
        // still running when the install looks for it.
        execl((installed / "bin/brevora").c_str(), "brevora", "30", nullptr);
        // Reached only if exec fails; _exit keeps the child from running the test program's own
        // exit handlers.
        _exit(127);
    }
    // fork returns before the child has called exec, and until then the link names the test
    // program.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::read_symlink("/proc/" + std::to_string(running) + "/exe") ==
                                             installed / "bin/brevora"; }, 5000));

    const auto run = install(tree, home.path(), copyToUser);
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    EXPECT_EQ(run.installed, std::nullopt);
    EXPECT_THAT(readFile(installed / "share/brevora/build-info.json"), ::testing::HasSubstr("\"8\""));
}

TEST(AppMover, AnEmptyTreeJumpsToTheWholeBarWhenCopied) {
    TemporaryDirectory media, home;
    fs::create_directories(media / "Brevora/bin");
    writeFile(media / "Brevora/bin/brevora", "");
    const auto run = install(media / "Brevora", home.path(), copyToUser);
    ASSERT_TRUE(run.installed);
    EXPECT_EQ(run.progress, std::vector<double>{1.0});
}

// The result names the place for the chosen destination although nothing exists there: this plan
// neither creates the folder nor reports progress.
TEST(AppMover, OpeningAnInstalledCopyCopiesNothing) {
    TemporaryDirectory media, home;
    const auto tree = makeTree(media / "Brevora", "8");
    const auto run = install(tree, home.path(), {Plan::Kind::openInstalled, Destination::userApplications});
    ASSERT_TRUE(run.installed);
    EXPECT_EQ(run.installed->tree, home / ".local/opt/Brevora");
    EXPECT_FALSE(fs::exists(home / ".local"));
    EXPECT_TRUE(run.progress.empty());
}

TEST(AppMover, StagingIsRemovedWhenTheCopyFails) {
    TemporaryDirectory folder;
    // Staging sits beside the final folder, where a finished tree can be moved into place by
    // renaming.
    const auto staging = AppMover::stagingFolder(folder / ".local/opt");
    EXPECT_EQ(staging.parent_path(), folder / ".local/opt");
    // The source does not exist, so stage throws, and it has to clear its own folder before the
    // error leaves it.
    EXPECT_THROW(AppMover::stage(folder / "missing", staging, folder / ".local/opt"), Error);
    EXPECT_FALSE(fs::exists(staging));
}

TEST(AppMover, OpensTheInstalledProgramInASessionOfItsOwn) {
    TemporaryDirectory home;
    // The script records its argument count and first two arguments, then its session id (field 6
    // of /proc/<pid>/stat), then its process id. It writes to a temporary name and renames at the
    // end, so once "opened" exists it is complete.
    const auto tree = makeTree(home / ".local/opt/Brevora", "8",
                               "#!/bin/sh\n"
                               "out=\"$(dirname \"$0\")/../opened\"\n"
                               "echo \"$# $1 $2\" > \"$out.tmp\"\n"
                               "awk '{print $6}' /proc/$$/stat >> \"$out.tmp\"\n"
                               "echo $$ >> \"$out.tmp\"\n"
                               "mv \"$out.tmp\" \"$out\"\n");
    bool opened = false;
    AppMover::open({tree, Destination::userApplications, std::nullopt}, [&](bool ok) { opened = ok; });
    // Checked with no wait in between, so the callback must have run before open returns.
    EXPECT_TRUE(opened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(tree / "opened"); }, 5000));
    std::istringstream lines(readFile(tree / "opened"));
    std::string arguments, session, pid;
    std::getline(lines, arguments);
    std::getline(lines, session);
    std::getline(lines, pid);
    EXPECT_EQ(arguments, "2 -BrevoraJustInstalled YES");
    // A process whose session id equals its own id leads that session, so it is detached from the
    // session of the program that started it.
    EXPECT_EQ(session, pid);

    // Starts as true, so that only a callback reporting failure can make the check below pass.
    bool missing = true;
    AppMover::open({home / "nothing", Destination::userApplications, std::nullopt}, [&](bool ok) { missing = ok; });
    EXPECT_FALSE(missing);
}

// With sh -c, the word after the script becomes $0 and the next one $1, so the device reaches the
// tool as a quoted argument and is not parsed as script text. The trailing & puts the loop in the
// background, letting the outer shell return at once, and kill -0 tests for the process without
// signalling it.
TEST(AppMover, TheEjectScriptTakesTheDeviceAsItsArgument) {
    const auto arguments = AppMover::ejectArguments("/dev/loop3", 4242, "/usr/bin/udisksctl");
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[0], "-c");
    EXPECT_EQ(arguments[1],
              "(while /bin/kill -0 4242 >/dev/null 2>&1; do /bin/sleep 0.2; done\n"
              " for try in 1 2 3; do\n"
              "   '/usr/bin/udisksctl' unmount --block-device \"$1\" --no-user-interaction >/dev/null 2>&1 && break\n"
              "   /bin/sleep 1\n"
              " done) &");
    EXPECT_EQ(arguments[2], "sh");
    EXPECT_EQ(arguments[3], "/dev/loop3");
}

TEST(AppMover, TheEjectScriptWaitsForTheProcessThenTriesThreeTimes) {
    TemporaryDirectory folder;
    const auto tool = folder / "udisksctl";
    // Logs its arguments and fails, because a success would end the loop after the first try.
    writeFile(tool, "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/tries\"\nexit 1\n");
    fs::permissions(tool, fs::perms::owner_all);
    // The waited-for process lives until the test closes its pipe, however slowly the machine runs; the pipe is
    // closed on exec, so that a program the test starts does not hold it open.
    int release[2];
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    const pid_t waited = fork();
    // The child closes its own copy of the write end first; otherwise it would hold the pipe open
    // itself and the read would never see the end.
    if (waited == 0) {
        ::close(release[1]);
        char byte;
        // Blocks until the parent closes its end, when read returns 0; only an interrupted read is
        // repeated.
        while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    ::close(release[0]);
    const auto arguments = AppMover::ejectArguments("/dev/loop9", waited, tool.string());
    ASSERT_TRUE(AppMover::startDetached("/bin/sh", arguments));
    ::usleep(300000);
    // The script has had 0.3 seconds, longer than its 0.2 second poll, and must not have tried
    // while the process lives.
    EXPECT_FALSE(fs::exists(folder / "tries"));
    ::close(release[1]);
    ::waitpid(waited, nullptr, 0);
    // The child had to be reaped first, since a zombie still answers kill -0 and would keep the
    // script waiting. One logged line is 56 bytes, so two give 112 and three give 168; the limit
    // of 150 is passed only by the third try.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return fs::exists(folder / "tries") && readFile(folder / "tries").size() >= 3 * 50;
    }, 30000));
    EXPECT_EQ(readFile(folder / "tries"),
              std::string("unmount --block-device /dev/loop9 --no-user-interaction\n") +
                  "unmount --block-device /dev/loop9 --no-user-interaction\n" +
                  "unmount --block-device /dev/loop9 --no-user-interaction\n");
}

TEST(MenuEntry, IsListedWhereTheMenusReadEntriesAndOnlyThere) {
    TemporaryDirectory home, system;
    const std::string systemData = system.path().string();
    // Expected folders are in search order, the data home before the data dirs. A relative data
    // home such as "here" falls back to .local/share, a relative "share" in the list is dropped,
    // and "/b/" yields "/b/applications" without a doubled slash.
    const struct {
        const char* label;
        const char* dataHome;
        std::string dataDirs;
        std::vector<fs::path> expected;
    } cases[] = {
        {"unset", nullptr, "", {home / ".local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}},
        {"relative folders passed over", "here", "share:" + systemData,
         {home / ".local/share/applications", system / "applications"}},
        {"both given", "/data", "/a:/b/", {"/data/applications", "/a/applications", "/b/applications"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuEntry::folders(home.path(), c.dataHome, c.dataDirs.empty() ? nullptr : c.dataDirs.c_str()),
                  c.expected)
            << c.label;

    // Passing systemData as the only data dir keeps entries installed on the machine running the
    // test out of the answer.
    EXPECT_FALSE(MenuEntry::listed(home.path(), nullptr, systemData.c_str()));
    // A folder by the entry's name is no entry.
    fs::create_directories(system / "applications" / MenuEntry::fileName);
    EXPECT_FALSE(MenuEntry::listed(home.path(), nullptr, systemData.c_str()));
    // The folder is empty, so remove can delete it; a file cannot be written under that name while
    // it stands.
    fs::remove(system / "applications" / MenuEntry::fileName);
    writeFile(system / "applications" / MenuEntry::fileName, "[Desktop Entry]\n");
    EXPECT_TRUE(MenuEntry::listed(home.path(), nullptr, systemData.c_str()));
    // With the system entry gone, the last check can only succeed through the entry written into
    // the home folder.
    fs::remove(system / "applications" / MenuEntry::fileName);
    MenuEntry::write(home.path(), "/opt/Brevora");
    EXPECT_TRUE(MenuEntry::listed(home.path(), nullptr, systemData.c_str()));
}
