/*
 * Turns D-Bus signals from logind and the screen savers into the away and back reports of the base
 * class. `observe()` reads the session's present state, then subscribes; after that each signal
 * enters a slot of the receiver, which hands it to a handler here. The handlers compare the new
 * value with a stored flag and report only a difference, so flag and report must change together.
 */
#include "Brevora/Services/DesktopSystemEvents.hpp"

#include <QStringList>

#include "Brevora/Services/LogindSession.hpp"

namespace brevora {

// QtDBus delivers signals to slots only.
class DesktopSystemEvents::Receiver final : public QObject {
    Q_OBJECT
public:
    // A plain reference is enough: the events object owns its receiver and so outlives it.
    explicit Receiver(DesktopSystemEvents& events) : events_(events) {}

public Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        // The signal names the interface whose properties changed, and one object path can carry
        // several; only the session's own matters here.
        if (interface == QLatin1String(LogindSession::sessionInterface)) events_.sessionChanged(changed);
    }
    void prepareForSleep(bool sleeping) { events_.sleepPrepared(sleeping); }
    void activeChanged(bool active) { events_.screenSaverChanged(active); }

private:
    DesktopSystemEvents& events_;
};

DesktopSystemEvents::DesktopSystemEvents(MainExecutor& mainExecutor, QDBusConnection systemBus,
                                         QDBusConnection sessionBus)
    : SystemEvents(mainExecutor), systemBus_(std::move(systemBus)), sessionBus_(std::move(sessionBus)),
      receiver_(std::make_unique<Receiver>(*this)) {}

DesktopSystemEvents::~DesktopSystemEvents() = default;

void DesktopSystemEvents::observe() {
    auto* receiver = receiver_.get();
    // logind announces changes on the session's own path, never on the ".../session/auto" alias.
    if (const auto path = LogindSession::path(systemBus_)) {
        // Starts the flags from the real state, so that the first signal is compared with what
        // already holds and not with the defaults.
        const auto session = LogindSession::read(systemBus_, *path);
        locked_ = session.screenLocked;
        active_ = session.onConsole;
        systemBus_.connect(LogindSession::service, *path, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                           receiver, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }
    systemBus_.connect(LogindSession::service, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                       "PrepareForSleep", receiver, SLOT(prepareForSleep(bool)));
    // KDE serves the freedesktop name, GNOME Shell its own; either may sit at more than one path.
    for (const char* screenSaver : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
        sessionBus_.connect(screenSaver, QString(), screenSaver, "ActiveChanged", receiver,
                            SLOT(activeChanged(bool)));
}

void DesktopSystemEvents::sessionChanged(const QVariantMap& changed) {
    // The map holds only what changed. Without this test a change of `Active` alone would read as
    // an unlock.
    if (changed.contains("LockedHint")) {
        const bool locked = LogindSession::flag(changed.value("LockedHint")).value_or(false);
        if (locked != locked_) {
            locked_ = locked;
            locked ? report(Away::locked) : report(Back::unlocked);
        }
    }
    if (changed.contains("Active")) {
        // A value that is not a boolean counts as active, as an unreadable `LockedHint` counts as
        // unlocked: doubt never reports the user away.
        const bool active = LogindSession::flag(changed.value("Active")).value_or(true);
        if (active != active_) {
            active_ = active;
            active ? report(Back::sessionActive) : report(Away::sessionResigned);
        }
    }
}

void DesktopSystemEvents::sleepPrepared(bool sleeping) {
    // True comes before the sleep and false after it; a false with no sleep before it matches the
    // initial flag and is dropped.
    if (sleeping == asleep_) return;
    asleep_ = sleeping;
    sleeping ? report(Away::asleep) : reportWake();
}

void DesktopSystemEvents::screenSaverChanged(bool active) {
    if (active == screensAsleep_) return;
    screensAsleep_ = active;
    active ? report(Away::displaysAsleep) : report(Back::displaysAwake);
}

} // namespace brevora

#include "DesktopSystemEvents.moc"
