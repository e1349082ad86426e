#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QVariant>
#include <optional>

#include "BrevoraCore/Engine/ConsoleSession.hpp"

namespace brevora {

// This process's login session as logind tells it on the system bus.
struct LogindSession {
    static constexpr const char* service = "org.freedesktop.login1";
    static constexpr const char* sessionInterface = "org.freedesktop.login1.Session";

    // Its `LockedHint` and `Active`; unlocked and on the console when logind cannot be reached or has no session
    // for this process.
    static ConsoleSession read(const QDBusConnection& systemBus);
    static ConsoleSession read(const QDBusConnection& systemBus, const QString& sessionPath);
    // The same reading in two halves, so that it can wait beside another service's answer. Absent when logind
    // did not answer or no longer knows the session.
    static QDBusPendingCall ask(const QDBusConnection& systemBus, const QString& sessionPath);
    static std::optional<ConsoleSession> answer(QDBusPendingCall asked);
    // The session's own object path, on which logind announces its changes.
    static std::optional<QString> path(const QDBusConnection& systemBus);
    // A boolean property's value; absent for any other type.
    static std::optional<bool> flag(const QVariant& value);
};

} // namespace brevora
