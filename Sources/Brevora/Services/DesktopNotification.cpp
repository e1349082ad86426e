#include "Brevora/Services/DesktopNotification.hpp"

#include <utility>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <QUrl>

#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora {

DesktopNotification::DesktopNotification(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
}

DesktopNotification::~DesktopNotification() { close(); }

QString DesktopNotification::iconFor(const std::filesystem::path& resources) {
    // The shipped picture by its file, since no icon theme need hold it; its desktop entry's name otherwise.
    std::error_code error;
    const auto file = resources / "AppIcon" / (std::string(desktopEntry) + ".svg");
    if (!resources.empty() && std::filesystem::is_regular_file(file, error))
        return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString();
    return QString::fromLatin1(desktopEntry);
}

void DesktopNotification::show(const QString& title, const QString& body, int expiryMs, std::function<void()> shown,
                               std::function<void()> closed) {
    close();
    closed_ = std::move(closed);
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The desktop entry lets the service group it under the application and show its icon in its own list.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QString::fromLatin1(desktopEntry)}};
    message << QString::fromLatin1(applicationName) << uint(0) << iconFor(resourceDirectory()) << title << body
            << QStringList() << hints << qint32(expiryMs);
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
