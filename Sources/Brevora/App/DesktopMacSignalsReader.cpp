/*
 * Gathers the desk's state afresh on each call, the session from the system bus and idle time from
 * the session bus, while microphone captures are read separately.
 */
#include "Brevora/App/DesktopMacSignalsReader.hpp"

#include <QGuiApplication>
#include <unistd.h>

#include "Brevora/App/IdleTime.hpp"
#include "Brevora/App/LogindSession.hpp"

namespace brevora {

DesktopMacSignalsReader::DesktopMacSignalsReader(QDBusConnection systemBus, QDBusConnection sessionBus,
                                                 MicDetector micDetector)
    : systemBus_(std::move(systemBus)), sessionBus_(std::move(sessionBus)), micDetector_(std::move(micDetector)) {}

MacSignals DesktopMacSignalsReader::sampleWithoutMicrophone() {
    // One reading supplies both the lock and console values, so they belong together.
    const auto session = LogindSession::read(systemBus_);
    MacSignals desk;
    desk.screenLocked = session.screenLocked;
    desk.onConsole = session.onConsole;
    desk.idleSeconds = IdleTime::seconds(sessionBus_);
    desk.modalWindow = modalWindowIsOpen();
    return desk;
}

std::vector<MicCapture> DesktopMacSignalsReader::micCaptures() { return micDetector_.captures(getpid()); }

// The null check comes first so that no window is asked for without an application object.
bool DesktopMacSignalsReader::modalWindowIsOpen() { return qGuiApp && QGuiApplication::modalWindow() != nullptr; }

} // namespace brevora
