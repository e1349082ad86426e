#pragma once

#include <filesystem>
#include <string>

namespace brevora::MenuEntry {

// The user's own applications-menu entry, which puts an installed tree in the menu as the package's entry
// does for "/opt/Brevora".
inline constexpr const char* fileName = "app.brevora.mac.desktop";

// home/.local/share/applications/app.brevora.mac.desktop
std::filesystem::path location(const std::filesystem::path& home);

// The entry that starts the tree's program, with the tree's icon.
std::string contents(const std::filesystem::path& tree);

// Writes the entry atomically. Throws brevora::Error.
void write(const std::filesystem::path& home, const std::filesystem::path& tree);

} // namespace brevora::MenuEntry
