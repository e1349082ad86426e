/*
 * Finds this process's logind session and reads its lock and console state with one `GetAll` call.
 * `path()` gives the object path, `ask()` sends the request and `answer()` waits for the reply and
 * decodes it; `read()` joins them and falls back to a default `ConsoleSession` where `answer()`
 * would tell the caller that nothing came.
 */
#include "Brevora/Services/LogindSession.hpp"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QVariantMap>

#include "Brevora/Services/DeskBusCall.hpp"

namespace brevora {

std::optional<QString> LogindSession::path(const QDBusConnection& systemBus) {
    const auto reply = deskBusCall(systemBus, service, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                   "GetSession", {QStringLiteral("auto")});
    if (!reply || reply->size() != 1 || reply->front().metaType() != QMetaType::fromType<QDBusObjectPath>())
        return std::nullopt;
    return reply->front().value<QDBusObjectPath>().path();
}

ConsoleSession LogindSession::read(const QDBusConnection& systemBus) {
    const auto sessionPath = path(systemBus);
    return sessionPath ? read(systemBus, *sessionPath) : ConsoleSession();
}

ConsoleSession LogindSession::read(const QDBusConnection& systemBus, const QString& sessionPath) {
    return answer(ask(systemBus, sessionPath)).value_or(ConsoleSession());
}

QDBusPendingCall LogindSession::ask(const QDBusConnection& systemBus, const QString& sessionPath) {
    return deskBusSend(systemBus, service, sessionPath, "org.freedesktop.DBus.Properties", "GetAll",
                       {QString(sessionInterface)});
}

std::optional<ConsoleSession> LogindSession::answer(QDBusPendingCall asked) {
    const auto reply = deskBusReply(std::move(asked));
    // QtDBus leaves a property map undecoded inside a QDBusArgument, so that is the type to expect
    // here.
    if (!reply || reply->size() != 1 || reply->front().metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto argument = reply->front().value<QDBusArgument>();
    // Checked before the cast, which relies on this layout. Unlike a failed call, a reply of
    // another shape gives the default session, not an absent one.
    if (argument.currentSignature() != QLatin1String("a{sv}")) return ConsoleSession();
    const auto properties = qdbus_cast<QVariantMap>(argument);
    // A property missing from the map yields an invalid variant, which `flag()` turns into an
    // absent value.
    return ConsoleSession(flag(properties.value("LockedHint")), flag(properties.value("Active")));
}

std::optional<bool> LogindSession::flag(const QVariant& value) {
    // `toBool()` alone would convert numbers and strings too: a string "yes" would come out true.
    if (value.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
    return value.toBool();
}

} // namespace brevora
