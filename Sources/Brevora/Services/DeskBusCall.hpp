#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QVariantList>
#include <optional>

namespace brevora {

// How long a desk reading waits for any one service. QtDBus would wait 25 s, and a service that hangs would
// freeze the application with it.
inline constexpr int deskCallLimitMs = 250;

// One method call that starts no service on demand and waits at most `deskCallLimitMs`. The reply's arguments,
// or absent for an error, a timeout or no connection.
std::optional<QVariantList> deskBusCall(const QDBusConnection& connection, const QString& service, const QString& path,
                                        const QString& interface, const QString& method,
                                        const QVariantList& arguments = {});

// The same call in two halves, so that calls to different services wait side by side: `deskBusSend` returns at
// once, `deskBusReply` waits for its answer under the same limit.
QDBusPendingCall deskBusSend(const QDBusConnection& connection, const QString& service, const QString& path,
                             const QString& interface, const QString& method, const QVariantList& arguments = {});
std::optional<QVariantList> deskBusReply(QDBusPendingCall call);

} // namespace brevora
