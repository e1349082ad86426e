#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "BrevoraCore/Window/BuildNumber.hpp"
#include "BrevoraCore/Window/MountInfo.hpp"
#include "BrevoraCore/Window/SelfInstall.hpp"

// The facts the self-install decides on, read afresh from the file system on every call. A tree is the
// folder holding "bin/brevora" and "share/brevora". Nothing here logs: an unreadable fact is the neutral value
// (no build, not writable, no media, 0 bytes, not running).
namespace brevora::SelfInstallFacts {

// "CFBundleVersion" of the tree's "share/brevora/build-info.json", when it is text holding a build.
std::optional<BuildNumber> build(const std::filesystem::path& tree);

// Whether the folder, or the nearest folder above it that exists when it does not exist yet, can be written to.
bool canWrite(const std::filesystem::path& folder);

// What the destination holds. `home` is the home folder with its links resolved.
SelfInstall::Folder folderState(SelfInstall::Destination destination, const std::string& home);

// The plan of a copy whose tree lies at `tree`. No Linux desktop runs a copy from a mirror of itself, so the
// copy is never the installed one.
SelfInstall::Plan plan(const std::filesystem::path& tree, const std::string& home);

// A live process runs a program from inside the tree; this process counts like any other.
bool isRunning(const std::filesystem::path& tree, const std::filesystem::path& processes = "/proc");

// The size of the regular files under the folder, hidden ones included; links are not followed and folders
// count nothing.
std::int64_t bytes(const std::filesystem::path& folder);

// The removable media the tree lies on, from the kernel's mount table.
std::optional<Mount> removableMedia(const std::filesystem::path& tree,
                                    const std::filesystem::path& mountTable = "/proc/self/mountinfo");

} // namespace brevora::SelfInstallFacts
