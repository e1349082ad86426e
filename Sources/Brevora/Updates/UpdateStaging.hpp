#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "BrevoraCore/Window/BuildNumber.hpp"

// The file-system half of an update: a downloaded archive is checked against its signature before anything else
// is done with it, unpacked beside the running tree, checked again by its own build, and put in the running tree's
// place in one step. Every function throws brevora::Error; none needs the main thread.
namespace brevora::UpdateStaging {

// Why a tree is not updated by the application, or none: the package's tree and anything under /usr are the
// package manager's, a folder not named "Brevora" may hold other programs' files, and a tree must be one of ours
// (a "bin/brevora" in it) that the user can replace.
std::optional<std::string> refusal(const std::filesystem::path& tree, bool replaceable);
// Whether the user may replace the tree: its folder and the folder holding it are writable.
bool isReplaceable(const std::filesystem::path& tree);

// A fresh folder beside the tree, on its file system.
std::filesystem::path stagingFolder(const std::filesystem::path& tree);

// Whether `signature` (64 bytes) is the Ed25519 signature of the file's bytes by `publicKey` (32 bytes).
bool verify(const std::filesystem::path& archive, std::string_view signature, std::string_view publicKey);

// Unpacks the archive with the system's tar into `folder`/"Brevora": started with an argument list and an
// environment of its own (the user's TAR_OPTIONS would change what it does), keeping out the archive's owners
// and modes.
std::filesystem::path unpack(const std::filesystem::path& archive, const std::filesystem::path& folder);

// The archive, already in `staging`, checked and unpacked: the signature first, then the unpacked tree's own
// build, which must be `offered` and newer than `running`. The staged tree; throws with the reason otherwise.
std::filesystem::path stage(const std::filesystem::path& archive, std::string_view signature,
                            std::string_view publicKey, const BuildNumber& offered, const BuildNumber& running,
                            const std::filesystem::path& staging);

// The build a tree says it is, from its "share/brevora/build-info.json".
std::optional<BuildNumber> buildOf(const std::filesystem::path& tree);

// Exchanges the staged tree with the running one in one step, then removes the staging folder, which then
// holds the old tree, without following links.
void install(const std::filesystem::path& staged, const std::filesystem::path& tree);

// Starts a process of its own session that waits until `pid` has gone, then starts `program` with `arguments`
// as its argument words. Never waited for; false when it could not start.
bool relaunchWhenGone(pid_t pid, const std::filesystem::path& program, const std::vector<std::string>& arguments);

} // namespace brevora::UpdateStaging
