#include "Brevora/Services/DeskBusCall.hpp"

#include <QDBusError>
#include <QDBusMessage>

namespace brevora {

std::optional<QVariantList> deskBusCall(const QDBusConnection& connection, const QString& service, const QString& path,
                                        const QString& interface, const QString& method,
                                        const QVariantList& arguments) {
    return deskBusReply(deskBusSend(connection, service, path, interface, method, arguments));
}

QDBusPendingCall deskBusSend(const QDBusConnection& connection, const QString& service, const QString& path,
                             const QString& interface, const QString& method, const QVariantList& arguments) {
    if (!connection.isConnected())
        return QDBusPendingCall::fromError(QDBusError(QDBusError::Disconnected, QStringLiteral("not connected")));
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // A reading must not launch the service it asks about.
    message.setAutoStartService(false);
    return connection.asyncCall(message, deskCallLimitMs);
}

std::optional<QVariantList> deskBusReply(QDBusPendingCall call) {
    // The call's own timeout ends the wait: a pending call always finishes, with an error when it timed out.
    call.waitForFinished();
    const auto reply = call.reply();
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply.arguments();
}

} // namespace brevora
