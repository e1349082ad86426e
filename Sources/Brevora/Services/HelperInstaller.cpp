#include "Brevora/Services/HelperInstaller.hpp"

#include <string>
#include <string_view>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Store/SupportDirectory.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora::HelperInstaller {

namespace {

constexpr const char* toolName = "brevora-hook";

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
        // A start that died mid-write left its new copy, megabytes, under a name of its own.
        const std::string names[] = {toolName};
        FileStore::removeTemporaryFiles(destination.parent_path(), names);
        // After a crash the agents find the old tool or the new one, never a part of it.
        FileStore::writeAtomically(std::string_view(bundled.bytes), destination, 0755);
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
