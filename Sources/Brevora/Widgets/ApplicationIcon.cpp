/*
 * Resolves the icon afresh on each call and keeps none, so an icon given to QGuiApplication later
 * takes over from the shipped file at the next call.
 */
#include "Brevora/Widgets/ApplicationIcon.hpp"

#include <filesystem>
#include <system_error>

#include <QGuiApplication>

#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora {

QIcon applicationIcon() {
    if (const QIcon given = QGuiApplication::windowIcon(); !given.isNull()) return given;
    const std::filesystem::path resources = resourceDirectory();
    if (!resources.empty()) {
        const auto file = resources / "AppIcon/app.brevora.mac.svg";
        // With an error code, a missing or unreachable path answers false instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) return QIcon(QString::fromStdString(file.string()));
    }
    return {};
}

} // namespace brevora
