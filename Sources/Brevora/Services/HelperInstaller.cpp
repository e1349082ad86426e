#include "Brevora/Services/HelperInstaller.hpp"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Store/SupportDirectory.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora::HelperInstaller {

namespace {

constexpr const char* toolName = "brevora-hook";

[[noreturn]] void fail(const std::string& action, const std::filesystem::path& path, int code) {
    throw FileError(action, path.string(), code);
}

// A plain write that replaces an earlier staging file; the rename is what makes the update whole. Synced before
// that rename: after a crash the agents must find the old tool or the new one, never an empty file.
void writeStaging(const std::filesystem::path& staging, std::string_view bytes) {
    const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("Couldn't write", staging, errno);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int code = written < 0 ? errno : EIO;
            ::close(fd);
            fail("Couldn't write", staging, code);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        fail("Couldn't write", staging, code);
    }
    if (::close(fd) != 0) fail("Couldn't write", staging, errno);
}

// The rename has happened by then: a failed sync of the folder cannot undo it, so it is not reported.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::optional<std::filesystem::path> bundledPath() {
    const auto program = programPath();
    if (!program) return std::nullopt;
    return program->parent_path() / toolName;
}

std::filesystem::path installedPath(const std::filesystem::path& supportDirectory) {
    return supportDirectory / "bin" / toolName;
}

void installIfNeeded(const std::filesystem::path& tool, const std::filesystem::path& supportDirectory) {
    using Status = FileStore::FileReading::Status;
    const auto bundled = FileStore::readFile(tool);
    if (bundled.status != Status::read) return;

    // Bytes decide, never size or time: an update may keep both.
    const auto destination = installedPath(supportDirectory);
    const auto installed = FileStore::readFile(destination);
    if (installed.status == Status::read && installed.bytes == bundled.bytes) return;

    try {
        // Owner-only: the engine's own preparation of the support folder has not run yet.
        FileStore::createFolders(destination.parent_path(), 0700);
        auto staging = destination;
        staging += ".new";
        writeStaging(staging, bundled.bytes);
        if (::chmod(staging.c_str(), 0755) != 0) fail("Couldn't make executable", staging, errno);
        if (::rename(staging.c_str(), destination.c_str()) != 0) fail("Couldn't replace", destination, errno);
        syncFolder(destination.parent_path());
    } catch (const Error& error) {
        Log::error(std::string("Couldn't install the hook helper: ") + error.what());
    }
}

void installIfNeeded() {
    const auto tool = bundledPath();
    const auto support = supportDirectory();
    if (tool && support) installIfNeeded(*tool, *support);
}

} // namespace brevora::HelperInstaller
