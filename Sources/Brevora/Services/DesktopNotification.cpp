#include "Brevora/Services/DesktopNotification.hpp"

#include <utility>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

DesktopNotification::DesktopNotification(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
}

DesktopNotification::~DesktopNotification() { close(); }

void DesktopNotification::show(const QString& title, const QString& body, int expiryMs, std::function<void()> shown,
                               std::function<void()> closed) {
    close();
    closed_ = std::move(closed);
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    message << QString::fromLatin1(applicationName) << uint(0) << QString() << title << body << QStringList()
            << QVariantMap() << qint32(expiryMs);
    state_ = State::requested;
    const std::uint64_t request = ++request_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, shown = std::move(shown)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError()) {
                    if (request == request_) state_ = State::none;
                    Log::error("Notification: " + reply.error().message().toStdString());
                    return;
                }
                if (request != request_ || state_ != State::requested) {
                    // Closed or replaced while the service was answering: it goes at once.
                    bus_.call(QDBusMessage::createMethodCall(service, path, interface,
                                                             QStringLiteral("CloseNotification"))
                                  << reply.value(),
                              QDBus::NoBlock);
                    return;
                }
                id_ = reply.value();
                state_ = State::shown;
                if (shown) shown();
            });
}

void DesktopNotification::close() {
    closed_ = nullptr;
    const State was = state_;
    state_ = State::none;
    if (was != State::shown || !id_) return;
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
    message << *id_;
    id_.reset();
    bus_.call(message, QDBus::NoBlock);
}

void DesktopNotification::notificationClosed(uint id, uint) {
    // Expired, dismissed by the user, or closed by us: nothing is left to close.
    if (!id_ || *id_ != id) return;
    id_.reset();
    state_ = State::none;
    // Taken first: the action may show the next one.
    auto closed = std::exchange(closed_, nullptr);
    if (closed) closed();
}

} // namespace brevora
