#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>
#include <memory>

#include "Brevora/Services/SystemEvents.hpp"

namespace brevora {

// System events of a Linux desktop: logind's session lock (`LockedHint`) and console (`Active`) and its
// `PrepareForSleep` on the system bus, and the screen saver's `ActiveChanged` on the session bus, the nearest
// thing to the displays going to sleep. Each is reported only when its value changes: logind may repeat a value,
// and two screen savers may announce one blanking. A service that is missing reports nothing.
class DesktopSystemEvents final : public SystemEvents {
public:
    DesktopSystemEvents(MainExecutor& mainExecutor, QDBusConnection systemBus, QDBusConnection sessionBus);
    ~DesktopSystemEvents() override;

private:
    class Receiver;

    void observe() override;
    void sessionChanged(const QVariantMap& changed);
    void sleepPrepared(bool sleeping);
    void screenSaverChanged(bool active);

    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    std::unique_ptr<QObject> receiver_;
    bool locked_ = false;
    bool active_ = true;
    bool asleep_ = false;
    bool screensAsleep_ = false;
};

} // namespace brevora
