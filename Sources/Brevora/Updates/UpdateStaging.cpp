/*
 * Takes an update from a downloaded archive to a replaced tree and a restarted program. Staging
 * verifies the signature, unpacks with tar in a separate process, and then compares the build
 * recorded in the tree with the one offered. Installing swaps the two directories, so the tree's
 * path holds either the old copy or the new one throughout. The restart is separate: a detached
 * process polls until the old one has gone and then becomes the new program. The staging folder
 * has to lie on the running tree's file system, or the swap fails.
 */
#include "Brevora/Updates/UpdateStaging.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sodium.h>

#include "BrevoraCore/Analytics/BuildInfo.hpp"
#include "BrevoraCore/Support/Error.hpp"

extern char** environ;

namespace brevora::UpdateStaging {

namespace fs = std::filesystem;

namespace {

// Compares whole path components, not characters: "/usr/lib/x" is under "/usr", but "/usrlocal" is
// not, as its first name differs. The paths are taken as written, without resolving links or "..".
bool isOrUnder(const fs::path& path, const fs::path& folder) {
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::optional<std::string> refusal(const fs::path& tree, bool replaceable) {
    if (isOrUnder(tree, "/usr") || tree == "/opt/Brevora")
        return tree.string() + " belongs to the package manager, which updates it";
    if (tree.filename() != "Brevora") return tree.string() + " is not a folder of Brevora's own";
    std::error_code error;
    // `symlink_status` does not follow links, so a "bin/brevora" that is a link does not count as
    // a copy. A missing file gives another type and is refused the same way, without an exception.
    if (fs::symlink_status(tree / "bin/brevora", error).type() != fs::file_type::regular)
        return tree.string() + " holds no copy of Brevora";
    if (!replaceable) return tree.string() + " cannot be replaced by this user";
    return std::nullopt;
}

bool isReplaceable(const fs::path& tree) {
    // Swapping changes entries in the parent folder, and moving a directory to another parent also
    // needs write permission on the directory itself.
    return ::access(tree.c_str(), W_OK) == 0 && ::access(tree.parent_path().c_str(), W_OK) == 0;
}

fs::path stagingFolder(const fs::path& tree) {
    // `mkdtemp` replaces the six X's in place and makes the folder with mode 0700, so `pattern`
    // holds the real name afterwards. A sibling of the tree is used because a rename cannot cross
    // file systems.
    std::string pattern = (tree.parent_path() / ".Brevora-update-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw FileError("Couldn't create a folder beside", tree.string(), errno);
    return pattern;
}

bool verify(const fs::path& archive, std::string_view signature, std::string_view publicKey) {
    // The verifying call takes bare pointers and reads fixed lengths from them, so the sizes must
    // be checked first. A wrong length is a failed match, not an error.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    if (sodium_init() < 0) throw Error("The signature library did not start");
    const Descriptor file{::open(archive.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) throw FileError("Couldn't open", archive.string(), errno);
    struct stat facts {};
    if (::fstat(file.fd, &facts) != 0) throw FileError("Couldn't read", archive.string(), errno);
    const auto size = static_cast<std::size_t>(facts.st_size);
    // `mmap` refuses a length of zero, so an empty archive is checked through a pointer to this
    // byte with size 0.
    const unsigned char empty = 0;
    const unsigned char* bytes = &empty;
    void* mapped = MAP_FAILED;
    if (size > 0) {
        mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
        if (mapped == MAP_FAILED) throw FileError("Couldn't read", archive.string(), errno);
        bytes = static_cast<const unsigned char*>(mapped);
    }
    const bool good =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()), bytes, size,
                                    reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
    if (mapped != MAP_FAILED) ::munmap(mapped, size);
    return good;
}

fs::path unpack(const fs::path& archive, const fs::path& folder) {
    const auto tree = folder / "Brevora";
    // Fails if the folder already exists, so the archive is never unpacked over an earlier
    // attempt.
    if (::mkdir(tree.c_str(), 0755) != 0) throw FileError("Couldn't create", tree.string(), errno);
    const char* tar = ::access("/usr/bin/tar", X_OK) == 0 ? "/usr/bin/tar" : "/bin/tar";
    // The tree's folder keeps the mode it was made with; every file gets the user's umask and owner.
    std::vector<std::string> words{tar, "--extract", "--no-same-owner", "--no-same-permissions", "--no-overwrite-dir",
                                   "--file", archive.string(), "--directory", tree.string()};
    // The pointers refer into `words`, which must not grow or change until the spawn is done.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The system's decompressors, which tar finds on PATH, and nothing of the user's environment.
    std::string environment[] = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    char* envp[] = {environment[0].data(), environment[1].data(), nullptr};
    posix_spawn_file_actions_t files;
    // Tar gets /dev/null for all three standard streams, so its messages are dropped and only its
    // exit status tells of failure.
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failure = ::posix_spawn(&child, tar, &files, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&files);
    // `posix_spawn` returns its error number instead of setting `errno`.
    if (failure != 0) throw FileError("Couldn't start", tar, failure);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw FileError("Couldn't wait for", tar, errno);
    // Death by a signal counts as failure too; `WEXITSTATUS` means something only after a normal
    // exit.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw Error("The update's archive did not unpack");
    return tree;
}

std::optional<BuildNumber> buildOf(const fs::path& tree) {
    const auto text = BuildInfo::read(tree / "share/brevora/build-info.json").text("CFBundleVersion");
    return text ? BuildNumber::parse(*text) : std::nullopt;
}

fs::path stage(const fs::path& archive, std::string_view signature, std::string_view publicKey,
               const BuildNumber& offered, const BuildNumber& running, const fs::path& staging) {
    if (!verify(archive, signature, publicKey)) throw Error("The update's signature does not match its archive");
    // Turned down before unpacking. An equal build is refused too: offering 120 to a running 120
    // throws.
    if (!(offered > running))
        throw Error("The update's build " + offered.description() + " is not newer than " + running.description());
    const auto tree = unpack(archive, staging);
    std::error_code error;
    // The archive is no longer needed; failing to delete it does not stop the update.
    fs::remove(archive, error);
    // The signature covers the archive's bytes, not the number offered with it. An archive of
    // build 118 offered as 121 passes the signature but is stopped here.
    const auto build = buildOf(tree);
    if (!build || *build != offered)
        throw Error("The update's tree is build " + (build ? build->description() : std::string("unknown")) +
                    ", not the offered " + offered.description());
    if (!(*build > running))
        throw Error("The update's build " + build->description() + " is not newer than " + running.description());
    if (std::error_code missing; fs::symlink_status(tree / "bin/brevora", missing).type() != fs::file_type::regular)
        throw Error("The update's tree holds no program");
    return tree;
}

void install(const fs::path& staged, const fs::path& tree) {
    // `RENAME_EXCHANGE` needs both paths to exist and swaps them atomically, so no moment passes
    // without a tree in place. Afterwards `staged` names the old tree.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, tree.c_str(), RENAME_EXCHANGE) != 0)
        throw FileError("Couldn't replace", tree.string(), errno);
    // remove_all takes links away as links: nothing they point at goes with the old tree.
    std::error_code ignored;
    // The parent of `staged` is removed whole, so `staged` must sit directly in a folder made for
    // this update. A failure only leaves the old files behind, since the new tree is already in
    // place.
    fs::remove_all(staged.parent_path(), ignored);
}

bool relaunchWhenGone(pid_t pid, const fs::path& program, const std::vector<std::string>& arguments) {
    // Everything the child needs is made before the fork: after it, only calls safe in a forked child of a
    // process with threads.
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string path = program.string();
    const timespec pause{0, 100'000'000};

    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        // The waiter must not hold this process's files (its single-instance lock among them) open.
        ::close_range(3, ~0U, 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            // If a standard stream was closed, `open` may have returned 0, 1 or 2 itself; closing
            // that would undo the redirection.
            if (null > 2) ::close(null);
        }
        // The second fork leaves a process that nobody has to wait for.
        if (::fork() != 0) ::_exit(0);
        while (::kill(pid, 0) == 0 || errno == EPERM) ::nanosleep(&pause, nullptr);
        ::execve(path.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    int status = 0;
    // This wait is short: the first child exits right after forking the waiter, so the caller is
    // not held until `pid` has gone.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace brevora::UpdateStaging
