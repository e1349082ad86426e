#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "BrevoraCore/Support/Date.hpp"

// The stateless file operations shared by the stores and the support-folder layout. None of them logs: the
// callers decide what to report. Failures throw brevora::FileError.
namespace brevora::FileStore {

// The extended attribute that asks backup tools to leave a folder out, and the value that does so.
inline constexpr const char* backupAttribute = "user.xdg.robots.backup";
inline constexpr const char* backupAttributeExcluded = "false";

// What reading a whole file found. Only "no such file" means absent; a failure that comes from the system's
// state rather than the file's (no descriptor or memory left, no permission, an I/O error) says nothing about
// the file, which is then unavailable for now and must be left exactly as it is.
struct FileReading {
    enum class Status {
        read,        // `bytes` holds the whole file
        absent,      // nothing at the path, or a folder of the path is not a folder
        notAFile,    // something there that is no regular file: a folder, a dangling symbolic link, a pipe,
                     // a socket or a device, none of them read
        unavailable, // `error` holds the system's error number
        tooLarge,    // a regular file longer than the reader's limit, not read
    };
    Status status = Status::absent;
    std::string bytes;
    int error = 0;

    // "<name> couldn't be read now: <the system's reason>".
    std::string unavailableText(const std::filesystem::path& file) const;
};

// Never throws. A file longer than `limit` bytes is left unread, however long it has grown by the time it is read.
FileReading readFile(const std::filesystem::path& file,
                     std::uintmax_t limit = std::numeric_limits<std::uintmax_t>::max());

// The calls that every load opens and reads a file with: open(2) and read(2). A test stands in for them to
// bring about the system's failures (no descriptor left, an I/O error) that it could not cause otherwise;
// the application never replaces them.
struct ReadCalls {
    int (*open)(const char* path, int flags);
    ssize_t (*read)(int fd, void* buffer, std::size_t count);
};
ReadCalls readCalls();
// Returns the calls it replaces.
ReadCalls replaceReadCalls(ReadCalls calls);

// The call every atomic write writes its new file with, write(2), replaceable in the same way: a test brings
// about a full disk with it.
struct WriteCalls {
    ssize_t (*write)(int fd, const void* buffer, std::size_t count);
};
// Returns the calls it replaces.
WriteCalls replaceWriteCalls(WriteCalls calls);

// The call a file is moved aside with, rename(2), replaceable in the same way: a test brings about a failing
// disk (EIO, ENOSPC) with it. Atomic writes rename through the system's call alone.
struct MoveCalls {
    int (*rename)(const char* from, const char* to);
};
// Returns the calls it replaces.
MoveCalls replaceMoveCalls(MoveCalls calls);

// Renames `from` to `to`, replacing an item there that the system would replace; 0, or the system's error number.
int moveItem(const std::filesystem::path& from, const std::filesystem::path& to);

// The UTC time stamp used in file names: "2026-01-04T093005Z".
std::string stamp(Date date);

// Creates the folder (and missing parents) when absent, then gives it mode 0700, and marks it as excluded
// from backups when asked. A file system without extended attributes is no error.
void ensureDirectory(const std::filesystem::path& folder, bool excludedFromBackup);

// Creates the folder and its missing parents, each with `mode` as the umask narrows it; an existing folder is
// no error.
void createFolders(const std::filesystem::path& folder, unsigned mode);

// Replaces the target in one rename from a new file in the same folder, created exclusively (never through a
// symbolic link), owner-only until it is complete, then given `mode`, synced, renamed, and its folder synced:
// a reader sees the old whole file or the new whole file. No temporary file is left behind by a failure. The
// target itself is replaced, never written through: a symbolic link there is replaced too.
void writeAtomically(std::string_view bytes, const std::filesystem::path& target, unsigned mode = 0600);
void writeAtomically(std::span<const std::uint8_t> bytes, const std::filesystem::path& target,
                     unsigned mode = 0600);
// As above, calling `beforeRename` once the new file is whole, just before the rename. When it throws, the new
// file goes, the target stays as it was, and the exception goes on to the caller.
void writeAtomically(std::string_view bytes, const std::filesystem::path& target, unsigned mode,
                     const std::function<void()>& beforeRename);

// The temporary name of an atomic write: "." + name + "." + UUID + ".tmp".
std::string temporaryName(const std::string& targetName);
// Whether a folder entry is a leftover of an atomic write of `targetName`. Prefix and suffix are tested apart,
// so ".state.json.tmp" counts: its last dot serves both.
bool isTemporaryName(std::string_view entry, std::string_view targetName);
// Whether a folder entry is exactly the temporary name of an atomic write of `targetName`: "." + name + "." + an
// identifier in the canonical upper-case form + ".tmp". For folders that are not ours alone.
bool isExactTemporaryName(std::string_view entry, std::string_view targetName);
// Removes the files in `folder` left by interrupted atomic writes of the listed targets; a folder of such a name is
// not one and stays, and a folder that cannot be listed counts as empty. Throws the first removal error.
void removeTemporaryFiles(const std::filesystem::path& folder, std::span<const std::string> targetNames);
// As above, for the entries `isLeftover` names.
void removeTemporaryFiles(const std::filesystem::path& folder,
                          const std::function<bool(std::string_view entry)>& isLeftover);

// Removes a file, a symbolic link or an empty folder; nothing when no item is there. A folder with entries is
// never removed with its contents: that is an error.
void removeIfPresent(const std::filesystem::path& location);

// Whether any item, a dangling symbolic link included, is at the location.
bool itemExists(const std::filesystem::path& location);

} // namespace brevora::FileStore
