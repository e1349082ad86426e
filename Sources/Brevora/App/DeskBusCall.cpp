/*
 * Makes one blocking method call on a bus and reduces every failure to an empty optional.
 */
#include "Brevora/App/DeskBusCall.hpp"

#include <QDBusMessage>

namespace brevora {

std::optional<QVariantList> deskBusCall(const QDBusConnection& connection, const QString& service, const QString& path,
                                        const QString& interface, const QString& method,
                                        const QVariantList& arguments) {
    if (!connection.isConnected()) return std::nullopt;
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // A reading must not launch the service it asks about.
    message.setAutoStartService(false);
    // Holds up the calling thread until a reply, an error or the time limit.
    const auto reply = connection.call(message, QDBus::Block, deskCallLimitMs);
    // Errors and timeouts end here; a reply without values still returns an empty list.
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply.arguments();
}

} // namespace brevora
