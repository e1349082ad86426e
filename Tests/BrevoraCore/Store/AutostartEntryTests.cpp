/*
 * Checks the desktop entry that starts the program at login: where it lives, how it is written and
 * removed, and how its text is read back into a status. The tests work on real files in a
 * temporary folder, since the status depends both on the entry's text and on whether the program
 * it names exists. Quoting is checked twice, once against exact text and once by sending awkward
 * paths through the writer and the reader. The last test puts a plain file where the folder should
 * be.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Store/AutostartEntry.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

TEST(AutostartEntry, LivesUnderAnAbsoluteConfigHomeElseUnderDotConfig) {
    const fs::path home = "/home/ada";
    struct Case {
        const char* xdgConfigHome;
        fs::path expected;
    };
    // Unset, empty and relative values fall back to .config under the home folder; only an
    // absolute path is used as given.
    const std::vector<Case> cases = {
        {nullptr, "/home/ada/.config/autostart/app.brevora.mac.desktop"},
        {"", "/home/ada/.config/autostart/app.brevora.mac.desktop"},
        {"relative/config", "/home/ada/.config/autostart/app.brevora.mac.desktop"},
        {"/srv/config", "/srv/config/autostart/app.brevora.mac.desktop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutostartEntry::location(home, c.xdgConfigHome), c.expected) << (c.xdgConfigHome ? c.xdgConfigHome : "unset");
}

TEST(AutostartEntry, OnWritesTheEntryAndOffRemovesIt) {
    TemporaryDirectory home;
    const fs::path program = home / "brevora";
    // The program has to exist on disk, or the written entry would read as notFound instead of
    // enabled.
    writeFile(program, "");
    const AutostartEntry entry(AutostartEntry::location(home.path(), nullptr));
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered);

    entry.write(program);
    EXPECT_EQ(entry.status(), LoginItemStatus::enabled);
    // The mask leaves out the set-id and sticky bits, so this compares the plain permissions with
    // 0644.
    EXPECT_EQ(fs::status(entry.file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Writing again over an entry the user switched off switches it back on.
    writeFile(entry.file(), readFile(entry.file()) + "Hidden=true\n");
    // An entry that is present but hidden reports the same status as one that was never written.
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered);
    entry.write(program);
    EXPECT_EQ(entry.status(), LoginItemStatus::enabled);

    entry.remove();
    EXPECT_FALSE(fs::exists(entry.file()));
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered);
    // Removing an entry that is already gone is no error, so callers need not look first.
    EXPECT_NO_THROW(entry.remove());
    // The folder must be empty after the removal, which also shows that neither write left a
    // temporary file beside the entry.
    EXPECT_EQ(std::vector<fs::directory_entry>(fs::directory_iterator(entry.file().parent_path()), {}).size(), 0U);
}

// Each entry's status, and whether the start's clean-up removes it because its program is gone.
TEST(AutostartEntry, StatusFollowsWhatTheUserAndTheSystemLeftInTheEntry) {
    TemporaryDirectory home;
    const fs::path program = home / "brevora";
    writeFile(program, "");
    // Quoted by the code's own function, so the rows using it name the existing program correctly
    // whatever characters the temporary path holds.
    const std::string exec = "Exec=" + AutostartEntry::execArgument(program.native()) + "\n";
    const AutostartEntry entry(home / "app.brevora.mac.desktop");
    struct Case {
        std::string name;
        std::string text;
        LoginItemStatus expected;
        bool stale = false;
    };
    // Being switched off outranks a missing program in the status, yet such an entry is still
    // stale. Stale needs an absolute path at which nothing can be found, including one that runs
    // through a plain file. A folder, a relative name, no Exec or a broken quote gives notFound,
    // but the entry stays.
    const std::vector<Case> cases = {
        {"plain", "[Desktop Entry]\nType=Application\n" + exec, LoginItemStatus::enabled},
        {"hidden", "[Desktop Entry]\n" + exec + "Hidden=true\n", LoginItemStatus::notRegistered},
        {"disabled", "[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n", LoginItemStatus::notRegistered},
        {"spaced and CRLF", "[Desktop Entry]\r\n" + exec + "Hidden = true\r\n", LoginItemStatus::notRegistered},
        {"explicitly shown", "[Desktop Entry]\n" + exec + "Hidden=false\nX-GNOME-Autostart-enabled=true\n",
         LoginItemStatus::enabled},
        {"keys of another group", "[Desktop Entry]\n" + exec + "[Desktop Action x]\nHidden=true\n",
         LoginItemStatus::enabled},
        {"hidden and program missing", "[Desktop Entry]\nExec=/nowhere/brevora\nHidden=true\n",
         LoginItemStatus::notRegistered, true},
        {"program missing", "[Desktop Entry]\nExec=/nowhere/brevora\n", LoginItemStatus::notFound, true},
        {"program below a file", "[Desktop Entry]\nExec=" + program.native() + "/bin/brevora\n",
         LoginItemStatus::notFound, true},
        {"program is a folder", "[Desktop Entry]\nExec=" + home.path().native() + "\n", LoginItemStatus::notFound},
        {"program not absolute", "[Desktop Entry]\nExec=brevora\n", LoginItemStatus::notFound},
        {"no Exec", "[Desktop Entry]\nType=Application\n", LoginItemStatus::notFound},
        {"quote left open", "[Desktop Entry]\nExec=\"" + program.native() + "\n", LoginItemStatus::notFound},
        {"empty file", "", LoginItemStatus::notFound},
    };
    for (const auto& c : cases) {
        // Each round writes the file anew, because the round before may have removed it as stale.
        writeFile(entry.file(), c.text);
        // The status has to be read before the clean-up, which deletes the file in the stale rows.
        EXPECT_EQ(entry.status(), c.expected) << c.name;
        EXPECT_EQ(entry.removeIfStale(), c.stale) << c.name;
        EXPECT_EQ(fs::exists(entry.file()), !c.stale) << c.name;
    }
    // The last row is not stale, so its file is still there and must go before a folder can take
    // its name.
    fs::remove(entry.file());
    fs::create_directory(entry.file());
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered) << "a folder in the entry's place";
    EXPECT_FALSE(entry.removeIfStale()) << "a folder in the entry's place";
}

TEST(AutostartEntry, QuotesTheProgramAsDesktopEntryReadersExpect) {
    // Quoting puts a backslash before each reserved character; the value's string escapes then double every
    // backslash, so a literal one takes four.
    EXPECT_EQ(AutostartEntry::execArgument("/opt/a \"b\" `c` $d \\e 100%"),
              R"("/opt/a \\"b\\" \\`c\\` \\$d \\\\e 100%%")");
    // A line break and a tab turn into the two-character escapes \n and \t, each with a single
    // backslash, which keeps the value on one line.
    EXPECT_EQ(AutostartEntry::execArgument("/opt/line\nbreak\ttab"), R"("/opt/line\nbreak\ttab")");
}

TEST(AutostartEntry, AwkwardProgramPathsRoundTripThroughTheReader) {
    TemporaryDirectory home;
    const AutostartEntry entry(home / "autostart" / "app.brevora.mac.desktop");
    // Each name becomes a folder above the program, so the awkward characters sit in the middle of
    // the path.
    const std::vector<std::string> names = {
        "Bre vora",  "say \"hi\"", "back`tick`", "$HOME",      "back\\slash", "trailing\\",
        "100%",      "%f %u %%",   "it's",       "a=b #c [d]", "line\nbreak", "tab\there",
        "\\s\\n",    "Übung ✓",    "  spaced  ",
    };
    for (const auto& name : names) {
        fs::create_directories(home / name);
        const fs::path program = home / name / "brevora";
        writeFile(program, "");
        // This compares the decoded path itself, without the entry going through the disk.
        EXPECT_EQ(AutostartEntry::read(AutostartEntry::contents(program)).program, program.native()) << name;
        entry.write(program);
        // Enabled requires the reader to find the program at the decoded path, so a slip in
        // quoting would show up here as notFound.
        EXPECT_EQ(entry.status(), LoginItemStatus::enabled) << name;
    }
}

TEST(AutostartEntry, AFileInPlaceOfTheAutostartFolderFailsCleanly) {
    TemporaryDirectory home;
    const fs::path program = home / "brevora";
    writeFile(program, "");
    writeFile(home / "autostart", "not a folder");
    const AutostartEntry entry(home / "autostart" / "app.brevora.mac.desktop");

    // Caught by hand instead of with EXPECT_THROW, because the message must also name the path
    // that is in the way.
    try {
        entry.write(program);
        ADD_FAILURE() << "the write succeeded";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find((home / "autostart").native()), std::string::npos) << error.what();
    }
    // The failed write must not replace or empty the file it ran into.
    EXPECT_EQ(readFile(home / "autostart"), "not a folder");
    // A path that runs through a plain file counts as an absent entry, both for the status and for
    // the removal.
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered);
    EXPECT_NO_THROW(entry.remove());
}
