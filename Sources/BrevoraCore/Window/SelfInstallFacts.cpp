/*
 * Gathers the facts SelfInstall::plan decides on: folderState joins presence, build and
 * writability for one destination, and plan passes both destinations on with the running tree's
 * build. The remaining functions answer separate questions about live processes, size and mounts.
 * File system errors are taken as error codes and turned into plain answers, so a caller cannot
 * tell an unreadable fact from an absent one. Nothing is kept between calls.
 */
#include "BrevoraCore/Window/SelfInstallFacts.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include <unistd.h>

#include "BrevoraCore/Analytics/BuildInfo.hpp"
#include "BrevoraCore/Support/WholeFile.hpp"

namespace brevora::SelfInstallFacts {

namespace fs = std::filesystem;

namespace {

// The link itself is examined, not its target, so a dangling link counts as something there. An
// error, such as a folder that may not be searched, counts as nothing.
bool somethingAt(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// The parameter is an unsigned char because std::isdigit is undefined for negative values, which
// bytes of non-ASCII names can be.
bool isNumber(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The slash test keeps siblings apart: "/opt/Brevora2/bin" starts with "/opt/Brevora" but does not
// lie in it.
bool liesIn(const std::string& path, const std::string& tree) {
    return path == tree || (path.starts_with(tree) && path.size() > tree.size() && path[tree.size()] == '/');
}

} // namespace

std::optional<BuildNumber> build(const fs::path& tree) {
    const auto version = BuildInfo::read(tree / "share/brevora/build-info.json").text("CFBundleVersion");
    return version ? BuildNumber::parse(*version) : std::nullopt;
}

bool canWrite(const fs::path& folder) {
    // The install makes the missing folders on the way, as "mkdir -p" does.
    auto path = folder;
    while (!path.empty() && !somethingAt(path) && path != path.parent_path()) path = path.parent_path();
    // With only "/home/u" present, "/home/u/.local/opt" is judged by "/home/u". A relative path
    // with no existing part ends up empty and is not writable.
    return !path.empty() && ::access(path.c_str(), W_OK) == 0;
}

SelfInstall::Folder folderState(SelfInstall::Destination destination, const std::string& home) {
    const fs::path tree = SelfInstall::destinationPath(destination, home);
    // Presence and build are read at the tree, "/opt/Brevora", but writability is asked of the
    // folder that receives it, "/opt".
    return {somethingAt(tree), build(tree), canWrite(SelfInstall::folderPath(destination, home))};
}

SelfInstall::Plan plan(const fs::path& tree, const std::string& home) {
    return SelfInstall::plan(build(tree), folderState(SelfInstall::Destination::applications, home),
                             folderState(SelfInstall::Destination::userApplications, home), std::nullopt, false);
}

bool isRunning(const fs::path& tree, const fs::path& processes) {
    std::error_code error;
    // The links under "/proc" name resolved paths, so the tree must be resolved too before the two
    // are compared as text.
    const auto resolved = fs::weakly_canonical(tree, error);
    if (error) return false;
    const auto wanted = SelfInstall::withoutTrailingSlashes(resolved.string());
    for (fs::directory_iterator entry(processes, error), end; !error && entry != end; entry.increment(error)) {
        if (!isNumber(entry->path().filename().string())) continue;
        // Kept apart from the loop's own error: a process that has exited or may not be inspected
        // is skipped, where setting the other code would end the scan.
        std::error_code unreadable;
        auto program = fs::read_symlink(entry->path() / "exe", unreadable).string();
        if (unreadable) continue;
        // A program replaced while it runs still counts.
        constexpr std::string_view deleted = " (deleted)";
        if (program.ends_with(deleted)) program.resize(program.size() - deleted.size());
        if (liesIn(program, wanted)) return true;
    }
    return false;
}

std::int64_t bytes(const fs::path& folder) {
    std::int64_t total = 0;
    std::error_code error;
    // An error while walking ends the loop, and the sum so far is returned.
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code unreadable;
        // is_regular_file follows links, so a link to a file needs the second test to be left out.
        if (!entry->is_regular_file(unreadable) || entry->is_symlink(unreadable)) continue;
        const auto size = entry->file_size(unreadable);
        if (!unreadable) total += static_cast<std::int64_t>(size);
    }
    return total;
}

std::optional<Mount> removableMedia(const fs::path& tree, const fs::path& mountTable) {
    const auto table = readWholeFile(mountTable);
    if (!table) return std::nullopt;
    std::error_code error;
    const auto resolved = fs::weakly_canonical(tree, error);
    if (error) return std::nullopt;
    return MountInfo::removableMedia(resolved.string(), MountInfo::parse(*table));
}

} // namespace brevora::SelfInstallFacts
