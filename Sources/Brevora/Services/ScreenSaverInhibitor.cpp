/*
 * Asks the desktop's screen saver over D-Bus to hold off, and hands back the cookie that a later
 * `uninhibit` must give to end it. Without a cookie nothing is held, and the log says why: a
 * missing service is a notice, any other failure an error.
 */
#include "Brevora/Services/ScreenSaverInhibitor.hpp"

#include <QDBusError>
#include <QDBusMessage>

#include "BrevoraCore/Support/Log.hpp"
#include "Brevora/Services/DeskBusCall.hpp"

namespace brevora {

namespace {

constexpr const char* service = "org.freedesktop.ScreenSaver";
constexpr const char* path = "/org/freedesktop/ScreenSaver";

// Nobody offers the service: a desktop without a screen saver (sway, a plain X session), or no session bus.
bool isAbsent(const QDBusMessage& reply) {
    const QDBusError::ErrorType type = QDBusError(reply).type();
    // Compared by name, as `QDBusError` has no type for this error.
    return type == QDBusError::ServiceUnknown || type == QDBusError::NoServer || type == QDBusError::Disconnected ||
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

} // namespace

std::optional<std::uint32_t> ScreenSaverInhibitor::inhibit(const QString& reason) {
    QDBusPendingCall call = deskBusSend(bus_, service, path, service, "Inhibit", {QString(applicationName), reason});
    // Blocks the calling thread until the reply or an error is there.
    call.waitForFinished();
    const QDBusMessage reply = call.reply();
    // Only a single unsigned 32-bit argument is taken as the cookie; any other reply is logged
    // below as unexpected.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
        reply.arguments().front().metaType() == QMetaType::fromType<uint>())
        return reply.arguments().front().toUInt();
    if (reply.type() == QDBusMessage::ErrorMessage && isAbsent(reply)) {
        // The desktop's way; said once, not at every exercise.
        if (!toldAbsent_) Log::notice("Display may sleep: the desktop has no screen saver to inhibit");
        toldAbsent_ = true;
        return std::nullopt;
    }
    // Unlike absence, this is logged at each failure.
    Log::error("Display may sleep: the screen saver refused the inhibition (" +
               (reply.type() == QDBusMessage::ErrorMessage ? reply.errorName().toStdString()
                                                             : std::string("an unexpected reply")) +
               ")");
    return std::nullopt;
}

void ScreenSaverInhibitor::uninhibit(std::uint32_t cookie) {
    deskBusCall(bus_, service, path, service, "UnInhibit", {uint(cookie)});
}

} // namespace brevora
