#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

// The folders the desktop's menus read entries from, the user's first: the data folders of XDG_DATA_HOME (else
// home/.local/share) and XDG_DATA_DIRS (else /usr/local/share and /usr/share), each with "applications". An unset
// or empty variable takes its default; a relative folder in one is passed over.
std::vector<std::filesystem::path> folders(const std::filesystem::path& home, const char* dataHome,
                                           const char* dataDirs);
// Whether one of the folders holds an entry by our name: the user's own, the package's or another's.
bool listed(const std::filesystem::path& home, const char* dataHome, const char* dataDirs);
// The same over this process's variables.
bool listed(const std::filesystem::path& home);

} // namespace brevora::MenuEntry
