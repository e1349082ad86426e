/*
 * Looks an icon up by name, in the given folder first and then in the desktop's theme.
 */
#include "Brevora/Widgets/NamedIcon.hpp"

#include <system_error>

namespace brevora {

std::optional<std::filesystem::path> namedIconsDirectory() {
    const std::filesystem::path resources = resourceDirectory();
    // Joining onto an empty path would give a relative "Icons", searched for from the working
    // directory.
    if (resources.empty()) return std::nullopt;
    return resources / "Icons";
}

QIcon namedIcon(const std::string& name, const std::optional<std::filesystem::path>& folder) {
    // A name is one file name: nothing that climbs out of the folder.
    const bool plain = !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
    if (!plain) return {};
    if (folder) {
        const auto file = *folder / (name + ".svg");
        std::error_code error;
        // With the error code, a file system failure counts as no file instead of throwing, and
        // the theme is asked.
        if (std::filesystem::is_regular_file(file, error)) return QIcon(QString::fromStdString(file.string()));
    }
    return QIcon::fromTheme(QString::fromStdString(name));
}

} // namespace brevora
