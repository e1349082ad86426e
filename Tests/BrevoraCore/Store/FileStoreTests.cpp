/*
 * Runs FileStore's static functions against the real file system: UTC stamps, atomic replacement,
 * owner-only folders, cautious removal and reads limited to regular files. The tests that touch
 * the disk build a directory of their own, make the calls, then check the names, modes and bytes
 * left in it. The time zone and the umask belong to the whole process, so the tests that change
 * them put the earlier value back.
 */
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/StoreTestSupport.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

TEST(FileStore, StampsInUTCWhateverTheLocalTimeZone) {
    const char* saved = std::getenv("TZ");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned. An
    // empty optional records that TZ was not set, so the end of the test unsets it instead.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("TZ", "Pacific/Kiritimati", 1);
    ::tzset();
    EXPECT_EQ(FileStore::stamp(Date::fromUnix(1767519005.0)), "2026-01-04T093005Z");
    EXPECT_EQ(FileStore::stamp(Date::fromUnix(1767519005.999)), "2026-01-04T093005Z");
    // Half a second before the reference date, 2001-01-01 00:00:00 UTC, must round down to
    // 23:59:59; cutting toward zero would give midnight of the next day.
    EXPECT_EQ(FileStore::stamp(Date{-0.5}), "2000-12-31T235959Z");
    EXPECT_EQ(FileStore::stamp(Date{std::numeric_limits<double>::quiet_NaN()}), "0000-00-00T000000Z");
    previous ? ::setenv("TZ", previous->c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
}

TEST(FileStore, WritesAtomicallyWithOwnerOnlyModeUnderAnyUmask) {
    TemporaryDirectory home;
    // A file created with mode 0600 under this mask gets only 0400, and the later mask of 0
    // removes nothing from the requested mode. The directory has to exist before the mask is set,
    // or its owner could lose write permission on it.
    const auto previous = ::umask(0277);
    FileStore::writeAtomically(std::string_view("first"), home / "salt");
    ::umask(0);
    FileStore::writeAtomically(std::string_view("second"), home / "salt");
    ::umask(previous);
    EXPECT_EQ(readFile(home / "salt"), "second");
    EXPECT_EQ(mode(home / "salt"), 0600u);
    EXPECT_EQ(entryNames(home.path()), std::set<std::string>{"salt"});
}

TEST(FileStore, NamesTemporaryFilesAfterTheTargetWithAnUpperCaseUUID) {
    const auto name = FileStore::temporaryName("state.json");
    ASSERT_EQ(name.size(), std::string(".state.json.").size() + 36 + 4);
    EXPECT_TRUE(name.starts_with(".state.json."));
    EXPECT_TRUE(name.ends_with(".tmp"));
    // The prefix ".state.json." is 12 characters long, so the UUID fills positions 12 to 47. The
    // size assertion above keeps substr within range.
    EXPECT_EQ(name.substr(12, 36).find_first_not_of("0123456789ABCDEF-"), std::string::npos) << name;
    EXPECT_NE(FileStore::temporaryName("state.json"), name);
}

TEST(FileStore, EnsuresAnOwnerOnlyFolderAndRefusesAFileInItsPlace) {
    TemporaryDirectory home;
    const auto folder = home / "a" / "b" / "Timing";
    FileStore::ensureDirectory(folder, true);
    EXPECT_EQ(mode(folder), 0700u);
    const auto attribute = backupAttribute(folder);
    // Not asked to exclude: an earlier mark stays.
    FileStore::ensureDirectory(folder, false);
    if (attribute != "unsupported") {
        EXPECT_EQ(attribute, "false");
        EXPECT_EQ(backupAttribute(folder), "false");
    }

    writeFile(home / "file", "x");
    EXPECT_THROW(FileStore::ensureDirectory(home / "file", false), Error);
    EXPECT_THROW(FileStore::ensureDirectory(home / "file" / "below", false), Error);
}

TEST(FileStore, RemovesWhatIsThereButNeverAFolderWithItsContents) {
    TemporaryDirectory home;
    FileStore::removeIfPresent(home / "missing");

    writeFile(home / "file", "x");
    std::filesystem::create_directory(home / "empty");
    // An existence check that follows links would take a dangling link for a missing file and
    // leave it behind.
    std::filesystem::create_symlink(home / "nowhere", home / "dangling");
    for (const char* name : {"file", "empty", "dangling"}) FileStore::removeIfPresent(home / name);
    EXPECT_TRUE(entryNames(home.path()).empty());

    std::filesystem::create_directory(home / "full");
    writeFile(home / "full" / "inside", "x");
    EXPECT_THROW(FileStore::removeIfPresent(home / "full"), Error);
    EXPECT_EQ(readFile(home / "full" / "inside"), "x");
}

// None of these is opened for reading: a pipe with no writer would hold the read for ever.
TEST(FileStore, ReadsOnlyRegularFiles) {
    TemporaryDirectory home;
    writeFile(home / "file", "bytes");
    std::filesystem::create_symlink("file", home / "link");
    std::filesystem::create_directory(home / "folder");
    ASSERT_EQ(::mkfifo((home / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe", home / "link to pipe");
    std::filesystem::create_symlink("nowhere", home / "dangling");
    using Status = FileStore::FileReading::Status;
    // A dangling link counts as notAFile, while a name with no entry is absent. "/dev/zero" is
    // absolute, so joining it to home yields the device itself; a path below home would come back
    // as absent.
    const std::pair<const char*, Status> cases[] = {
        {"file", Status::read},        {"link", Status::read},     {"folder", Status::notAFile},
        {"pipe", Status::notAFile},    {"link to pipe", Status::notAFile},
        {"dangling", Status::notAFile}, {"missing", Status::absent}, {"/dev/zero", Status::notAFile},
    };
    for (const auto& [name, status] : cases) {
        const auto reading = FileStore::readFile(home / name);
        EXPECT_EQ(reading.status, status) << name;
        EXPECT_EQ(reading.bytes, status == Status::read ? "bytes" : "") << name;
    }
    // A limit: up to it the file is read, beyond it not at all.
    for (const auto& [limit, status] : {std::pair{5u, Status::read}, std::pair{4u, Status::tooLarge}}) {
        // The file holds five bytes. With a limit of 4 the result carries no bytes at all, not the
        // first four.
        const auto reading = FileStore::readFile(home / "file", limit);
        EXPECT_EQ(reading.status, status) << limit;
        EXPECT_EQ(reading.bytes, status == Status::read ? "bytes" : "") << limit;
    }
}
