#include "BrevoraCore/Store/FileLayout.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Store/SupportDirectory.hpp"
#include "BrevoraCore/Support/SecureRandom.hpp"

namespace brevora {

namespace {

struct Entry {
    std::string name;
    bool isFolder = false;
};

// A folder that cannot be listed, or is missing, counts as empty.
std::vector<Entry> entries(const std::filesystem::path& folder) {
    std::vector<Entry> found;
    std::error_code error;
    std::filesystem::directory_iterator iterator(folder, error);
    for (; !error && iterator != std::filesystem::directory_iterator(); iterator.increment(error)) {
        std::error_code typeError;
        found.push_back({iterator->path().filename().string(), iterator->is_directory(typeError) && !iterator->is_symlink(typeError)});
    }
    return found;
}

// Entries the application wrote as files. A folder of the same name is not its own and stays.
void removeFilesWhere(const std::filesystem::path& folder, auto&& matches) {
    for (const auto& entry : entries(folder)) {
        if (!entry.isFolder && matches(std::string_view(entry.name))) FileStore::removeIfPresent(folder / entry.name);
    }
}

void removeCorruptCopies(const std::filesystem::path& folder, const std::string& base) {
    const auto prefix = base + ".corrupt-";
    removeFilesWhere(folder, [&](std::string_view name) { return name.starts_with(prefix); });
}

struct SaltFile {
    std::optional<FileLayout::Salt> salt;
    int error = 0; // set when the system could not read the file now
    // Set when something is there that is no salt.
    const char* unusable = nullptr;
};

SaltFile readSaltFile(const std::filesystem::path& file) {
    // Non-blocking and regular files only: something else in the salt's place must not stall the hook tool.
    const auto calls = FileStore::readCalls();
    const int fd = calls.open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {std::nullopt, errno == ENOENT || errno == ENOTDIR ? 0 : errno};
    SaltFile result;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        result.error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        result.unusable = "no regular file";
    } else if (status.st_size > static_cast<off_t>(FileLayout::saltLength)) {
        // Its length alone tells: a salt's file is never read further than a salt.
        result.unusable = "too large for a salt";
    } else if (status.st_size != FileLayout::saltLength) {
        result.unusable = "not a salt's length";
    } else {
        FileLayout::Salt bytes{};
        std::size_t filled = 0;
        // One byte more than the salt, to notice a file that grew since it was examined.
        std::uint8_t extra = 0;
        while (filled < FileLayout::saltLength) {
            const ssize_t count = calls.read(fd, bytes.data() + filled, FileLayout::saltLength - filled);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) result.error = errno;
            if (count <= 0) break;
            filled += static_cast<std::size_t>(count);
        }
        const ssize_t more = filled == FileLayout::saltLength ? calls.read(fd, &extra, 1) : -1;
        if (more == 0) result.salt = bytes;
        else if (result.error == 0) result.unusable = more > 0 ? "too large for a salt" : "not a salt's length";
    }
    ::close(fd);
    return result;
}

} // namespace

std::optional<FileLayout> FileLayout::standard() {
    const auto folder = supportDirectory();
    if (!folder) return std::nullopt;
    return FileLayout(*folder);
}

void FileLayout::prepare() const {
    FileStore::ensureDirectory(root_, false);
    FileStore::ensureDirectory(timing(), true);
}

std::optional<FileLayout::Salt> FileLayout::readSalt() const { return readSaltFile(salt()).salt; }

FileLayout::SaltReading FileLayout::readOrCreateSalt() const {
    prepare();
    const auto existing = readSaltFile(salt());
    if (existing.salt) return {*existing.salt, false, std::nullopt};
    // A new salt would make every sketch made so far incomparable: never for a salt that is merely out of
    // reach now.
    if (existing.error != 0)
        throw Error(std::string("The prompt salt couldn't be read now: ") + std::strerror(existing.error));
    std::optional<std::string> replaced;
    if (existing.unusable) replaced = existing.unusable;
    return {makeSalt(), true, std::move(replaced)};
}

FileLayout::Salt FileLayout::makeSalt() const {
    prepare();
    Salt bytes{};
    fillSecureRandom(bytes);
    FileStore::writeAtomically(std::span<const std::uint8_t>(bytes), salt());
    return bytes;
}

bool FileLayout::arePromptsOff() const { return FileStore::itemExists(promptsOff()); }

void FileLayout::setPromptsOff(bool off) const {
    if (!off) {
        FileStore::removeIfPresent(promptsOff());
        return;
    }
    prepare();
    FileStore::writeAtomically(std::string_view(), promptsOff());
    removePromptRingCopies();
}

void FileLayout::removePromptRingCopies() const { removeCorruptCopies(timing(), "prompts"); }

void FileLayout::removeTemporaryFiles() const {
    const std::string rootNames[] = {state().filename(), analyticsQueue().filename()};
    const std::string timingNames[] = {prompts().filename(), salt().filename(), promptsOff().filename()};
    FileStore::removeTemporaryFiles(root_, rootNames);
    FileStore::removeTemporaryFiles(timing(), timingNames);
    removePromptRingCopies();
}

void FileLayout::eraseHistory() const {
    FileStore::removeIfPresent(state());
    FileStore::removeIfPresent(prompts());
    removeCorruptCopies(root_, "state");
    removeCorruptCopies(timing(), "prompts");
    removeTemporaryFiles();
    makeSalt();
}

} // namespace brevora
