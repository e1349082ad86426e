#include "Brevora/Install/MenuEntry.hpp"

#include "BrevoraCore/Store/AutostartEntry.hpp"
#include "BrevoraCore/Store/FileStore.hpp"

namespace brevora::MenuEntry {

std::filesystem::path location(const std::filesystem::path& home) {
    return home / ".local/share/applications" / fileName;
}

std::string contents(const std::filesystem::path& tree) {
    // The icon path is no command line: only the desktop entry's string escapes apply.
    const auto iconFile = tree / "share/brevora/AppIcon/app.brevora.mac.svg";
    std::string icon;
    for (const char c : iconFile.native()) {
        if (c == '\\') icon += '\\';
        icon += c;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Brevora\n"
           "Exec=" + AutostartEntry::execArgument((tree / "bin/brevora").native()) + "\n"
           "Icon=" + icon + "\n"
           "Terminal=false\n"
           "Categories=Utility;\n";
}

void write(const std::filesystem::path& home, const std::filesystem::path& tree) {
    const auto file = location(home);
    FileStore::createFolders(file.parent_path(), 0700);
    FileStore::writeAtomically(contents(tree), file, 0644);
}

} // namespace brevora::MenuEntry
