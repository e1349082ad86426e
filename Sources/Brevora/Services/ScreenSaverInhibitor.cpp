#include "Brevora/Services/ScreenSaverInhibitor.hpp"

#include "BrevoraCore/Support/Log.hpp"
#include "Brevora/Services/DeskBusCall.hpp"

namespace brevora {

namespace {

constexpr const char* service = "org.freedesktop.ScreenSaver";
constexpr const char* path = "/org/freedesktop/ScreenSaver";

} // namespace

std::optional<std::uint32_t> ScreenSaverInhibitor::inhibit(const QString& reason) {
    const auto reply = deskBusCall(bus_, service, path, service, "Inhibit", {QString(applicationName), reason});
    if (!reply || reply->size() != 1 || reply->front().metaType() != QMetaType::fromType<uint>()) {
        Log::error("Display may sleep: no screen saver took the inhibition");
        return std::nullopt;
    }
    return reply->front().toUInt();
}

void ScreenSaverInhibitor::uninhibit(std::uint32_t cookie) {
    deskBusCall(bus_, service, path, service, "UnInhibit", {uint(cookie)});
}

} // namespace brevora
