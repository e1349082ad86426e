#pragma once

#include <filesystem>
#include <optional>

// Keeps the support folder's copy of the hook tool equal to the one that came with the program, so that the
// agents' hook entries run the tool of the installed version. Main thread only; it never stops the start-up.
namespace brevora::HelperInstaller {

// The tool beside the running program, links resolved; absent when the program's own path cannot be read.
std::optional<std::filesystem::path> bundledPath();
// Where the agents' hook entries run it: "bin/brevora-hook" in the support folder.
std::filesystem::path installedPath(const std::filesystem::path& supportDirectory);

// Writes only when the installed bytes differ from the tool's, or nothing is installed: atomically, as the core's
// file store writes, and executable. A missing or unreadable tool does nothing and says nothing; a failure to
// install logs one line, and the next start tries again.
void installIfNeeded(const std::filesystem::path& tool, const std::filesystem::path& supportDirectory);
// The tool beside the running program into the current user's support folder.
void installIfNeeded();

} // namespace brevora::HelperInstaller
