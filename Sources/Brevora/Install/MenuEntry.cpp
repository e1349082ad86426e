/*
 * Writes the desktop entry that starts an installed tree and checks whether the menus already have
 * one. write() puts contents() at location(), under the home folder it is given. listed() searches
 * the wider set from folders(), so an entry put there by something else counts too.
 */
#include "Brevora/Install/MenuEntry.hpp"

#include <cstdlib>
#include <string_view>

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
        // Doubles a backslash, the escape character of entry strings: a\b is written as a\\b.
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

std::vector<std::filesystem::path> folders(const std::filesystem::path& home, const char* dataHome,
                                           const char* dataDirs) {
    std::vector<std::filesystem::path> data;
    const std::filesystem::path userData = dataHome ? dataHome : "";
    // An empty path is not absolute, so unset, empty and relative values all take the default.
    data.push_back(userData.is_absolute() ? userData : home / ".local/share");
    std::vector<std::filesystem::path> system;
    std::string_view rest = dataDirs ? dataDirs : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::filesystem::path folder(rest.substr(0, colon));
        if (folder.is_absolute()) system.push_back(folder);
        // Steps past the colon, or ends after the last part: "/a:b:/c" yields /a and /c, b being
        // relative.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    // Tests the variable, not the list: a value of relative folders alone yields no system folder
    // and no defaults.
    if (!dataDirs || !*dataDirs) system = {"/usr/local/share", "/usr/share"};
    data.insert(data.end(), system.begin(), system.end());
    for (auto& folder : data) folder /= "applications";
    return data;
}

bool listed(const std::filesystem::path& home, const char* dataHome, const char* dataDirs) {
    for (const auto& folder : folders(home, dataHome, dataDirs)) {
        // With an error code, a folder that is missing or can't be read counts as holding no entry
        // instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / fileName, error)) return true;
    }
    return false;
}

bool listed(const std::filesystem::path& home) {
    return listed(home, std::getenv("XDG_DATA_HOME"), std::getenv("XDG_DATA_DIRS"));
}

} // namespace brevora::MenuEntry
