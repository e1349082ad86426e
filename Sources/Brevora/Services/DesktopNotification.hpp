#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace brevora {

// One notification at a time through the desktop's notification service (org.freedesktop.Notifications):
// showing a new one closes the one before. Calls never wait for the service; without one nothing shows and
// nothing is said. Main thread only.
class DesktopNotification final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";
    static constexpr const char* applicationName = "Brevora";
    // The application's desktop entry, and the name of its icon.
    static constexpr const char* desktopEntry = "app.brevora.mac";

    explicit DesktopNotification(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~DesktopNotification() override;

    // `shown` runs once the service has put it on screen; not when it is closed before that, or refused.
    // `closed` runs once when the service says it went (expired, clicked or dismissed), not after `close()` or a
    // replacement.
    void show(const QString& title, const QString& body, int expiryMs, std::function<void()> shown = {},
              std::function<void()> closed = {});
    // Closes the one showing, or the one on its way; nothing when none.
    void close();
    // Shown or on its way, and not closed since.
    bool isOpen() const { return state_ != State::none; }

    // The icon a notification carries: the picture shipped in `resources` as a file URI, else the desktop
    // entry's icon name.
    static QString iconFor(const std::filesystem::path& resources);

private Q_SLOTS:
    void notificationClosed(uint id, uint reason);

private:
    enum class State { none, requested, shown };

    QDBusConnection bus_;
    State state_ = State::none;
    // Tells a reply apart from the replies to earlier requests.
    std::uint64_t request_ = 0;
    std::optional<uint> id_;
    std::function<void()> closed_;
};

} // namespace brevora
