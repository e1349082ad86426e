/*
 * Checks the rules by which the program installs itself, using plain values instead of real
 * folders. Paths are sorted into install locations and destinations by string tests, and build
 * numbers are parsed and compared. From the builds and the state of the two folders, plan picks
 * what to do, and afterFailure picks what to try next when that fails. The remaining tests cover
 * the arguments that mark a fresh install and the texts shown for a failure.
 */
#include "BrevoraCore/Localization/Generated/InstallStrings.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Window/BuildNumber.hpp"
#include "BrevoraCore/Window/InstallCopy.hpp"
#include "BrevoraCore/Window/InstallLocation.hpp"
#include "BrevoraCore/Window/SelfInstall.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brevora;
using namespace brevora::SelfInstall;

namespace {

// value() throws on text that does not parse, so a mistyped number in a test fails loudly instead
// of passing as an unknown build.
BuildNumber build(std::string_view text) { return BuildNumber::parse(text).value(); }

constexpr auto applications = Destination::applications;
constexpr auto user = Destination::userApplications;
// The four helpers below name each kind of plan, so that the tables read as kind and destination.
Plan copy(Destination d) { return {Plan::Kind::copy, d}; }
Plan openInstalled(Destination d) { return {Plan::Kind::openInstalled, d}; }
Plan clearQuarantine(Destination d) { return {Plan::Kind::clearQuarantine, d}; }
Plan cannotInstall(Destination d) { return {Plan::Kind::cannotInstall, d}; }

const Folder empty{false, std::nullopt, true};
const Folder emptyReadOnly{false, std::nullopt, false};
// The first argument is false although a copy is there: Folder derives hasCopy from the build, so
// these tables pass true only for a copy whose build is unknown.
Folder holding(std::string_view b, bool writable = true) { return {false, build(b), writable}; }
// A copy whose build cannot be read: present and writable, yet with nothing to compare.
const Folder unreadableCopy{true, std::nullopt, true};

} // namespace

TEST(InstallLocation, LinuxTreesByPlainStringTests) {
    struct Case {
        const char* tree;
        const char* home;
        InstallLocation expected;
    };
    // The folders differ in whether they count themselves. /usr and ~/.local are installed
    // locations along with what lies inside them, while /opt, ~/Applications, /media and /mnt
    // count only for trees below them. A trailing slash on the home makes no difference.
    const Case cases[] = {
        {"/opt/Brevora", "/home/a", InstallLocation::applications},
        {"/opt/Other/Brevora", "/home/a", InstallLocation::applications},
        {"/home/a/.local/opt/Brevora", "/home/a", InstallLocation::applications},
        {"/home/a/.local/opt/Brevora", "/home/a/", InstallLocation::applications},
        // Where earlier builds installed themselves: still installed, though no destination now.
        {"/home/a/Applications/Brevora", "/home/a", InstallLocation::applications},
        {"/home/a/Applications/Brevora", "/home/a/", InstallLocation::applications},
        {"/home/a/Applications", "/home/a", InstallLocation::elsewhere},
        {"/usr", "/home/a", InstallLocation::applications},
        {"/usr/local", "/home/a", InstallLocation::applications},
        {"/home/a/.local", "/home/a", InstallLocation::applications},
        {"/home/a/.local/lib/brevora", "/home/a/", InstallLocation::applications},
        {"/opt", "/home/a", InstallLocation::elsewhere},
        {"/media/a/USB/Brevora", "/home/a", InstallLocation::diskImage},
        {"/run/media/a/X/Brevora", "/home/a", InstallLocation::diskImage},
        {"/mnt/x/Brevora", "/home/a", InstallLocation::diskImage},
        {"/media", "/home/a", InstallLocation::elsewhere},
        {"/mnt", "/home/a", InstallLocation::elsewhere},
        {"/home/a/Desktop/Brevora", "/home/a", InstallLocation::elsewhere},
        // Prefixes of a folder's name are not inside it, and case counts.
        {"/usrlocal/Brevora", "/home/a", InstallLocation::elsewhere},
        {"/home/a/.localized/Brevora", "/home/a", InstallLocation::elsewhere},
        {"/home/a/applications/Brevora", "/home/a", InstallLocation::elsewhere},
        {"/OPT/Brevora", "/home/a", InstallLocation::elsewhere},
        // Another user's folders are no destination of this one.
        {"/home/b/Applications/Brevora", "/home/a", InstallLocation::elsewhere},
        {"/home/b/.local/opt/Brevora", "/home/a", InstallLocation::elsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tree) + " in " + c.home);
        EXPECT_EQ(installLocation(c.tree, c.home), c.expected);
    }
    // Only these two places may vanish while the program still needs its files there.
    EXPECT_TRUE(isTemporary(InstallLocation::diskImage));
    EXPECT_TRUE(isTemporary(InstallLocation::translocated));
    EXPECT_FALSE(isTemporary(InstallLocation::applications));
    EXPECT_FALSE(isTemporary(InstallLocation::elsewhere));
}

TEST(SelfInstall, FolderAndDestinationPaths) {
    EXPECT_EQ(withoutTrailingSlashes("/home/a///"), "/home/a");
    // The root keeps its one slash, since stripping it would leave an empty path. Two slashes
    // shrink to that same one.
    EXPECT_EQ(withoutTrailingSlashes("/"), "/");
    EXPECT_EQ(withoutTrailingSlashes("//"), "/");
    EXPECT_EQ(folderPath(applications, "/home/a"), "/opt");
    EXPECT_EQ(folderPath(user, "/home/a/"), "/home/a/.local/opt");
    // The root home keeps its slash and "/.local/opt" is appended, which gives the doubled slash.
    // Linux resolves it like a single one, but comparisons of plain strings see it.
    EXPECT_EQ(folderPath(user, "/"), "//.local/opt");
    EXPECT_EQ(destinationPath(applications, "/home/a"), "/opt/Brevora");
    EXPECT_EQ(destinationPath(user, "/home/a"), "/home/a/.local/opt/Brevora");

    struct Case {
        const char* path;
        std::optional<Destination> expected;
    };
    // Only the whole path of a destination matches, after trailing slashes are removed. Folders
    // inside it, longer names and other letter case give nothing.
    const Case cases[] = {
        {"/opt/Brevora/", applications},
        {"/opt/Brevora", applications},
        {"/opt/Brevora/bin", std::nullopt},
        {"/opt/brevora", std::nullopt},
        {"/opt/Brevora2", std::nullopt},
        {"/home/a/.local/opt/Brevora", user},
        {"/home/a/.local/opt/Brevora//", user},
        {"/home/a/.local/opt/Brevora/bin", std::nullopt},
        // A copy in ~/Applications is never copied over nor taken for the one a copy plan would replace.
        {"/home/a/Applications/Brevora", std::nullopt},
        {"/usr", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(destination(c.path, "/home/a"), c.expected) << c.path;

    // The raw values are the enumerators' own spellings, and case counts: "Applications" is not
    // "applications".
    EXPECT_EQ(enumFromRaw<Destination>("userApplications"), user);
    EXPECT_EQ(enumFromRaw<Destination>("Applications"), std::nullopt);
    EXPECT_EQ(rawValue(applications), "applications");
}

TEST(BuildNumber, ParsesDigitsOnlyAndDropsTrailingZeros) {
    struct Case {
        const char* text;
        std::vector<std::int64_t> parts;
    };
    // Spaces and tabs around the number are trimmed, leading zeros vanish with the conversion, and
    // trailing zero parts are dropped. At least one part stays, so 0.0 becomes {0} and not an
    // empty list. A zero in the middle, as in 1.0.3, holds its place.
    const Case cases[] = {
        {" 1.2.0\t", {1, 2}},
        {"1.2", {1, 2}},
        {"0.0", {0}},
        {"0", {0}},
        {"007", {7}},
        {"1.0.3", {1, 0, 3}},
        {"9223372036854775807", {9223372036854775807}},
    };
    for (const auto& c : cases) {
        const auto parsed = BuildNumber::parse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->parts(), c.parts) << c.text;
    }
    EXPECT_EQ(build(" 1.2.0 ").description(), "1.2");
    EXPECT_EQ(build(" 1.2.0 "), build("1.2"));

    // Newlines are refused although spaces and tabs are trimmed at the ends. Empty parts, signs,
    // letters, inner blanks and non-ASCII bytes fail as well, and so does 9223372036854775808, one
    // more than a signed 64-bit part can hold.
    for (const char* text : {"", "  ", "1..2", ".1", "1.", "a1", "+7", "-7", "1 .2", "12\n", "\n12", "1.2a",
                             "12345678901234567890", "9223372036854775808", "\xd9\xa1", "0x10"})
        EXPECT_FALSE(BuildNumber::parse(text)) << text;
}

TEST(BuildNumber, ComparesPartByPartWithMissingPartsAsZero) {
    // Parts compare as numbers: 10 is greater than 9, though as text "1.10" sorts before "1.9".
    EXPECT_GT(build("1.10"), build("1.9"));
    EXPECT_GT(build("2"), build("1.99"));
    EXPECT_LT(build("1.2"), build("1.2.1"));
    EXPECT_EQ(build("1.2.0.0"), build("1.2"));
    // Equal builds must satisfy both <= and >= and fail <, or the ordering would contradict the
    // equality above.
    EXPECT_LE(build("1.2"), build("1.2.0"));
    EXPECT_GE(build("1.2"), build("1.2.0"));
    EXPECT_FALSE(build("1.2") < build("1.2.0"));
    // {0} is compared with {0, 0, 1}, and the missing parts read as zero until the third decides.
    EXPECT_LT(build("0"), build("0.0.1"));
    // These neighbours would compare equal if a part passed through a double, which has too few
    // digits for them.
    EXPECT_LT(build("9223372036854775806"), build("9223372036854775807"));
}

TEST(SelfInstall, FolderWithABuildHasACopy) {
    // A known build alone proves a copy, and a copy without a known build must be declared by the
    // first argument.
    EXPECT_TRUE((Folder{false, build("3"), false}.hasCopy));
    EXPECT_FALSE((Folder{false, std::nullopt, true}.hasCopy));
    EXPECT_TRUE((Folder{true, std::nullopt, true}.hasCopy));
}

TEST(SelfInstall, Plan) {
    struct Case {
        const char* name;
        std::optional<BuildNumber> running;
        Folder applicationsFolder;
        Folder userFolder;
        std::optional<Destination> thisIsInstalled;
        bool installedWritable;
        Plan expected;
    };
    // The rules apply in order. If the running copy is itself installed, only its being writable
    // matters. Otherwise a copy in /opt decides, then one in the user's folder, and only without
    // either does the first writable folder win, /opt before the user's. An installed build that
    // is the same or newer is opened, even read-only. An older one is copied over, or the plan is
    // cannotInstall if its folder is read-only; there is no switch to the other folder. If either
    // build is unknown, no comparison is possible and the copy goes ahead.
    const Case cases[] = {
        {"the running copy is the installed one, writable", build("1"), holding("9"), empty, user, true,
         clearQuarantine(user)},
        {"the running copy is the installed one, not writable", build("1"), holding("9"), empty, user, false,
         cannotInstall(user)},
        {"no copy anywhere", build("1"), empty, empty, std::nullopt, false, copy(applications)},
        {"/opt not writable", build("1"), emptyReadOnly, empty, std::nullopt, false, copy(user)},
        {"nothing writable", build("1"), emptyReadOnly, emptyReadOnly, std::nullopt, false, cannotInstall(user)},
        {"same build installed", build("7"), holding("7"), empty, std::nullopt, false, openInstalled(applications)},
        {"same build, read-only", build("7"), holding("7", false), empty, std::nullopt, false,
         openInstalled(applications)},
        {"newer build installed", build("7"), holding("8", false), empty, std::nullopt, false,
         openInstalled(applications)},
        {"older build installed", build("8"), holding("7"), empty, std::nullopt, false, copy(applications)},
        {"older build, read-only", build("8"), holding("7", false), empty, std::nullopt, false,
         cannotInstall(applications)},
        {"running build unreadable", std::nullopt, holding("7"), empty, std::nullopt, false, copy(applications)},
        {"installed build unreadable", build("7"), unreadableCopy, empty, std::nullopt, false, copy(applications)},
        {"a copy in /opt wins over the user's", build("8"), holding("7"), holding("9"), std::nullopt, false,
         copy(applications)},
        {"the user's copy, /opt writable", build("8"), empty, holding("9"), std::nullopt, false,
         openInstalled(user)},
        {"the user's older copy", build("8"), empty, holding("7"), std::nullopt, false, copy(user)},
        {"the user's unreadable copy", build("8"), empty, unreadableCopy, std::nullopt, false, copy(user)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For example, running 8 with 7 in /opt and 9 in the user's folder plans a copy to /opt:
        // the user's newer build is not considered once /opt holds a copy.
        EXPECT_EQ(plan(c.running, c.applicationsFolder, c.userFolder, c.thisIsInstalled, c.installedWritable),
                  c.expected);
    }
}

TEST(SelfInstall, AfterFailure) {
    struct Case {
        const char* name;
        Plan failed;
        Folder applicationsFolder;
        Folder userFolder;
        Plan expected;
    };
    // Only a failed copy to /opt has a next step, and only if /opt holds no copy and the user's
    // folder is writable. Any other failure ends in cannotInstall for the same destination. A
    // second attempt from the user's folder never leads back to /opt, so retries cannot loop.
    const Case cases[] = {
        {"copy to /opt failed, the user's folder next", copy(applications), empty, empty, copy(user)},
        {"a copy in /opt stays", copy(applications), holding("3"), empty, cannotInstall(applications)},
        {"an unreadable copy in /opt stays", copy(applications), unreadableCopy, empty, cannotInstall(applications)},
        {"the user's folder not writable", copy(applications), empty, emptyReadOnly, cannotInstall(applications)},
        {"copy to the user's folder", copy(user), empty, empty, cannotInstall(user)},
        {"open installed", openInstalled(applications), empty, empty, cannotInstall(applications)},
        {"open the user's", openInstalled(user), empty, empty, cannotInstall(user)},
        {"clear quarantine", clearQuarantine(user), empty, empty, cannotInstall(user)},
        {"cannot install", cannotInstall(applications), empty, empty, cannotInstall(applications)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(afterFailure(c.failed, c.applicationsFolder, c.userFolder), c.expected);
    }
}

TEST(SelfInstall, WasJustInstalled) {
    using Arguments = std::vector<std::string>;
    struct Case {
        Arguments arguments;
        bool expected;
    };
    // The flag must be followed directly by exactly "YES". The first argument is the program's own
    // path and is not searched, which is why the row that starts with the flag is false. A flag at
    // the very end has no value to read and is false too.
    const Case cases[] = {
        {{"/opt/Brevora/bin/brevora", "-BrevoraJustInstalled", "YES"}, true},
        {{"brevora", "-x", "-BrevoraJustInstalled", "YES", "-y"}, true},
        {{"-BrevoraJustInstalled", "YES"}, false},
        {{"brevora", "-BrevoraJustInstalled", "yes"}, false},
        {{"brevora", "-BrevoraJustInstalled", "YES "}, false},
        {{"brevora", "YES", "-BrevoraJustInstalled"}, false},
        {{"brevora", "-BrevoraJustInstalled", "NO", "YES"}, false},
        {{"brevora", "-BrevoraJustInstalled"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(wasJustInstalled(c.arguments), c.expected);
    }
    // The order matters: wasJustInstalled accepts the flag only when its value comes right after
    // it.
    EXPECT_EQ(justInstalledArguments[0], "-BrevoraJustInstalled");
    EXPECT_EQ(justInstalledArguments[1], "YES");
}

TEST(InstallCopy, TextsRenderInTheLanguageCurrentWhenRead) {
    namespace Alert = Strings::Install::Alert;
    EXPECT_EQ(Alert::title(), "Brevora couldn't install itself");
    EXPECT_EQ(Strings::Install::Panel::installing(), "Installing Brevora…");
    // Each failure selects its own advice: a failed copy asks the user to copy the folder by hand,
    // a failed launch only to open what is already installed.
    EXPECT_EQ(InstallCopy::line(InstallCopy::Failure::notCopied), Alert::dragLine());
    EXPECT_EQ(InstallCopy::line(InstallCopy::Failure::notOpened), Alert::openLine());
    EXPECT_EQ(Alert::dragLine(), "Copy its folder to /opt/Brevora or ~/.local/opt/Brevora, then open it from there.");
    EXPECT_EQ(Alert::openLine(), "Open it from /opt/Brevora or ~/.local/opt/Brevora.");
    EXPECT_EQ(Alert::openFolder(), "Open Install Folder");
    EXPECT_EQ(Alert::cancel(), "Cancel");

    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string, so these braces form a table with one key.
    const nlohmann::json table{
        {"install.alert.cancel", {{"source", "Cancel"}, {"message", "Abbrechen"}}},
    };
    const auto german = Localization::load("de", {table.dump()}).first;
    Localization::withCurrent(german, [] {
        EXPECT_EQ(Strings::Install::Alert::cancel(), "Abbrechen");
        // The German table has no entry for the title, so it falls back to the English source
        // text.
        EXPECT_EQ(Strings::Install::Alert::title(), "Brevora couldn't install itself");
    });
}
