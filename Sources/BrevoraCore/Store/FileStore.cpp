/*
 * Performs the disk work beneath the stores: whole-file reads, atomic replacement, folder set-up
 * and removal of leftovers. A write goes to a uniquely named sibling file, is filled and synced,
 * and only then renamed over the target, so every failure before the rename needs just that
 * sibling deleted. Reading reports its outcome as a status, while the writing, folder and removal
 * functions turn an error number into a thrown FileError. The only shared state is a set of atomic
 * function pointers for open, read, write and rename, which start at the system's calls and can be
 * swapped at run time.
 */
#include "BrevoraCore/Store/FileStore.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/UUID.hpp"

namespace brevora::FileStore {

namespace {

// The error number arrives by value, so it is fixed before building the message can disturb errno.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw FileError(what, path.string(), error);
}

// A bare name such as "a.json" has an empty parent path. Opening an empty path fails, so "."
// stands for the working folder and the later folder sync still works.
std::filesystem::path folderOf(const std::filesystem::path& target) {
    const auto parent = target.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::atomic<ssize_t (*)(int, const void*, std::size_t)> writeCall{::write};

// The bytes into a fresh file, synced; 0 or the error number of the first step that failed.
int fillFile(int fd, std::string_view bytes, unsigned mode) {
    // A write may take fewer bytes than offered: if 6 of 10 are accepted, the view shrinks to the
    // last 4 and the loop goes on. Empty input skips the loop but still gets its mode and sync.
    while (!bytes.empty()) {
        const ssize_t count = writeCall.load()(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    // Only once the bytes are in: a wider mode must not show a half-written file. And the mode given to open
    // is narrowed by the umask, while the file must end exactly as asked.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return errno;
    // This must precede the caller's rename. Otherwise a crash could leave the target's name on a
    // file whose bytes never reached the disk.
    if (::fsync(fd) != 0) return errno;
    return 0;
}

// The system's open is variadic, so its address does not fit a two-argument function pointer; this
// wrapper gives it the exact type.
int systemOpen(const char* path, int flags) { return ::open(path, flags); }

std::atomic<int (*)(const char*, int)> openCall{systemOpen};
std::atomic<ssize_t (*)(int, void*, std::size_t)> readCall{::read};

std::atomic<int (*)(const char*, const char*)> renameCall{::rename};

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename has already happened: a failed sync of the folder cannot undo it, so it is not reported.
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string FileReading::unavailableText(const std::filesystem::path& file) const {
    return file.filename().string() + " couldn't be read now: " + std::strerror(error);
}

ReadCalls readCalls() { return {openCall.load(), readCall.load()}; }

// Each exchange is atomic by itself, but the pair is not swapped as one step. Passing the returned
// calls back in restores the earlier state.
ReadCalls replaceReadCalls(ReadCalls calls) { return {openCall.exchange(calls.open), readCall.exchange(calls.read)}; }

WriteCalls replaceWriteCalls(WriteCalls calls) { return {writeCall.exchange(calls.write)}; }

FileReading readFile(const std::filesystem::path& file, std::uintmax_t limit) {
    FileReading reading;
    // A pipe, socket or device is not opened at all: opening or reading one can wait for ever, or act.
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is read like the file itself. When
    // stat fails nothing is decided here; the open below meets the problem and supplies the error
    // number.
    if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        reading.status = FileReading::Status::notAFile;
        return reading;
    }
    // Taken once, so the open and all reads of this file use the same pair even if the calls are
    // replaced meanwhile.
    const auto calls = readCalls();
    // Non-blocking and checked once open, for an item that became something else since it was looked at.
    const int fd = calls.open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved first because the lstat below may overwrite errno.
        const int error = errno;
        struct stat status {};
        if (error == ENOENT || error == ENOTDIR) {
            // Open reports ENOENT for a dangling link as well as for a missing file. lstat looks
            // at the link itself, so its success means something is there after all.
            reading.status = ::lstat(file.c_str(), &status) == 0 ? FileReading::Status::notAFile
                                                                  : FileReading::Status::absent;
        } else {
            reading.status = FileReading::Status::unavailable;
            reading.error = error;
        }
        return reading;
    }
    if (::fstat(fd, &status) != 0) {
        reading.status = FileReading::Status::unavailable;
        reading.error = errno;
        ::close(fd);
        return reading;
    }
    if (!S_ISREG(status.st_mode)) {
        reading.status = FileReading::Status::notAFile;
        ::close(fd);
        return reading;
    }
    if (std::uintmax_t(status.st_size) > limit) {
        reading.status = FileReading::Status::tooLarge;
        ::close(fd);
        return reading;
    }
    char buffer[64 * 1024];
    for (;;) {
        // One byte past the limit at most, enough to tell a file that grew past it.
        const std::uintmax_t left = limit - reading.bytes.size();
        // Comparing before adding 1 keeps the sum from overflowing when the limit is the largest
        // integer. With a limit of 100, the first read asks for 101 bytes; after exactly 100 have
        // arrived it asks for 1, which returns 0 at the end of the file or 1 if the file grew.
        const std::size_t wanted = left < sizeof buffer ? static_cast<std::size_t>(left) + 1 : sizeof buffer;
        const ssize_t count = calls.read(fd, buffer, wanted);
        if (count > 0 && reading.bytes.size() + std::size_t(count) > limit) {
            reading.status = FileReading::Status::tooLarge;
            // Swapping with an empty string also releases the memory, which clear() need not do,
            // and no partial content reaches the caller.
            std::string().swap(reading.bytes);
            break;
        }
        if (count > 0) {
            // Running out of memory becomes a status like any other, since this function promises
            // not to throw.
            try {
                reading.bytes.append(buffer, static_cast<std::size_t>(count));
            } catch (const std::bad_alloc&) {
                reading.status = FileReading::Status::unavailable;
                reading.error = ENOMEM;
                std::string().swap(reading.bytes);
                break;
            }
            continue;
        }
        // Only a true end of file counts as success, so an empty file yields the status read with
        // no bytes.
        if (count == 0) {
            reading.status = FileReading::Status::read;
            break;
        }
        if (errno == EINTR) continue;
        reading.status = errno == EISDIR ? FileReading::Status::notAFile : FileReading::Status::unavailable;
        reading.error = errno;
        std::string().swap(reading.bytes);
        break;
    }
    ::close(fd);
    return reading;
}

MoveCalls replaceMoveCalls(MoveCalls calls) { return {renameCall.exchange(calls.rename)}; }

int moveItem(const std::filesystem::path& from, const std::filesystem::path& to) {
    return renameCall.load()(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string stamp(Date date) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Rounds towards the past, also before 1970: -0.5 becomes -1, which gives
    // "1969-12-31T235959Z".
    const double seconds = std::floor(date.unixSeconds());
    // Beyond these bounds the calendar has nothing to say; the components then count as 0.
    if (std::isfinite(seconds) && std::fabs(seconds) < 1e15) {
        const auto time = static_cast<std::time_t>(seconds);
        std::tm parts{};
        if (::gmtime_r(&time, &parts) != nullptr) {
            // gmtime_r counts years from 1900 and months from 0, so 126 and 0 become 2026 and 01.
            year = parts.tm_year + 1900;
            month = parts.tm_mon + 1;
            day = parts.tm_mday;
            hour = parts.tm_hour;
            minute = parts.tm_min;
            second = parts.tm_sec;
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d%02d%02dZ", year, month, day, hour, minute, second);
    return text;
}

void createFolders(const std::filesystem::path& folder, unsigned mode) {
    std::filesystem::path partial;
    // For "/a/b" this tries "/", "/a" and "/a/b" in turn. EEXIST is tolerated, so existing parents
    // pass, and so does a folder that another process creates at the same moment.
    for (const auto& component : folder) {
        partial /= component;
        if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            fail("Couldn't create the folder", partial, errno);
    }
}

void ensureDirectory(const std::filesystem::path& folder, bool excludedFromBackup) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        if (errno != ENOENT) fail("Couldn't examine the folder", folder, errno);
        createFolders(folder, 0700);
    } else if (!S_ISDIR(status.st_mode)) {
        fail("Couldn't use the folder", folder, ENOTDIR);
    }
    // Applied to existing folders too, and after creation because mkdir's mode is narrowed by the
    // umask.
    if (::chmod(folder.c_str(), 0700) != 0) fail("Couldn't secure the folder", folder, errno);
    if (excludedFromBackup) {
        const auto length = std::strlen(backupAttributeExcluded);
        // Flags of 0 create the attribute or replace its value, so repeated calls are harmless.
        // The length leaves out the terminating null.
        if (::setxattr(folder.c_str(), backupAttribute, backupAttributeExcluded, length, 0) != 0 &&
            errno != ENOTSUP && errno != EOPNOTSUPP) {
            fail("Couldn't exclude from backups the folder", folder, errno);
        }
    }
}

std::string temporaryName(const std::string& targetName) {
    // The random part keeps simultaneous writers of one target from colliding, and the target's
    // name in front lets a later clean-up recognise the file.
    return "." + targetName + "." + UUID::random().uuidString() + ".tmp";
}

bool isTemporaryName(std::string_view entry, std::string_view targetName) {
    // The length test comes first because it keeps the index below in range. For "salt",
    // ".salt.x.tmp" has its second dot at index 5 and matches, while ".saltier.tmp" has an "i"
    // there and does not.
    return entry.size() > targetName.size() + 1 && entry[0] == '.' && entry.substr(1).starts_with(targetName) &&
           entry[targetName.size() + 1] == '.' && entry.ends_with(".tmp");
}

bool isExactTemporaryName(std::string_view entry, std::string_view targetName) {
    constexpr std::string_view suffix = ".tmp";
    constexpr std::size_t identifierLength = 36;
    // Skips the leading dot, the name and the second dot. For "salt" the identifier starts at 6,
    // and the whole entry must be 6 + 36 + 4 = 46 characters long.
    const std::size_t start = targetName.size() + 2;
    if (entry.size() != start + identifierLength + suffix.size() || !isTemporaryName(entry, targetName)) return false;
    const auto identifier = entry.substr(start, identifierLength);
    const auto uuid = UUID::fromString(identifier);
    // Parsing and printing again must give the same text, which rejects any spelling that the
    // parser accepts but would print differently.
    return uuid && uuid->uuidString() == identifier;
}

void removeTemporaryFiles(const std::filesystem::path& folder, std::span<const std::string> targetNames) {
    // The lambda selects the overload below. It borrows the names only for the duration of this
    // call, and an empty list matches nothing.
    removeTemporaryFiles(folder, [&](std::string_view name) {
        return std::any_of(targetNames.begin(), targetNames.end(),
                           [&](const std::string& target) { return isTemporaryName(name, target); });
    });
}

void removeTemporaryFiles(const std::filesystem::path& folder,
                          const std::function<bool(std::string_view entry)>& isLeftover) {
    std::error_code error;
    std::filesystem::directory_iterator iterator(folder, error);
    for (; !error && iterator != std::filesystem::directory_iterator(); iterator.increment(error)) {
        if (!isLeftover(iterator->path().filename().string())) continue;
        // Unlinked, never removed: a folder of such a name is not ours to empty.
        std::error_code typeError;
        // A symbolic link to a folder is not skipped: unlink removes the link and leaves the
        // folder it points to.
        if (iterator->is_directory(typeError) && !iterator->is_symlink(typeError)) continue;
        if (::unlink(iterator->path().c_str()) != 0 && errno != ENOENT)
            fail("Couldn't remove", iterator->path(), errno);
    }
}

void writeAtomically(std::string_view bytes, const std::filesystem::path& target, unsigned mode) {
    writeAtomically(bytes, target, mode, {});
}

void writeAtomically(std::string_view bytes, const std::filesystem::path& target, unsigned mode,
                     const std::function<void()>& beforeRename) {
    const auto temporary = folderOf(target) / temporaryName(target.filename().string());

    // Created exclusively and owner-only from the start, so no other user ever sees the bytes.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fail("Couldn't write", target, errno);
    int error = fillFile(fd, bytes, mode);
    // Close can report a write error that surfaced late, so it counts as a failure, but it never
    // hides an earlier one.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail("Couldn't write", target, error);
    }
    if (beforeRename) {
        try {
            // Runs while the target still holds its old content, with the new file already synced
            // and closed.
            beforeRename();
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // Kept before the unlink, which may change errno.
        error = errno;
        ::unlink(temporary.c_str());
        fail("Couldn't write", target, error);
    }
    syncFolder(folderOf(target));
}

void writeAtomically(std::span<const std::uint8_t> bytes, const std::filesystem::path& target, unsigned mode) {
    writeAtomically(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), target, mode);
}

bool itemExists(const std::filesystem::path& location) {
    struct stat status {};
    return ::lstat(location.c_str(), &status) == 0;
}

void removeIfPresent(const std::filesystem::path& location) {
    struct stat status {};
    if (::lstat(location.c_str(), &status) != 0) return;
    // lstat does not follow links, so a link to a folder goes to unlink; rmdir would refuse it.
    // ENOENT afterwards means that someone else removed the item first, which is the result
    // wanted.
    const int result = S_ISDIR(status.st_mode) ? ::rmdir(location.c_str()) : ::unlink(location.c_str());
    if (result != 0 && errno != ENOENT) fail("Couldn't remove", location, errno);
}

} // namespace brevora::FileStore
