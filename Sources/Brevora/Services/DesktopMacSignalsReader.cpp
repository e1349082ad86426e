/*
 * Gathers one sample of the desk's state from the system bus, the session bus and the toolkit;
 * microphone captures are read by a separate call. The session's path is kept between samples and
 * looked up again after a sample without a session answer.
 */
#include "Brevora/Services/DesktopMacSignalsReader.hpp"

#include <QGuiApplication>
#include <unistd.h>

#include "Brevora/Services/IdleTime.hpp"
#include "Brevora/Services/LogindSession.hpp"

namespace brevora {

DesktopMacSignalsReader::DesktopMacSignalsReader(QDBusConnection systemBus, QDBusConnection sessionBus,
                                                 MicDetector micDetector)
    : systemBus_(std::move(systemBus)), sessionBus_(std::move(sessionBus)), micDetector_(std::move(micDetector)) {}

MacSignals DesktopMacSignalsReader::sampleWithoutMicrophone() {
    if (!sessionPath_) sessionPath_ = LogindSession::path(systemBus_);
    // Asked before the session is waited for and collected further down, so the two waits can
    // overlap.
    auto idle = IdleTime::askMutter(sessionBus_);
    std::optional<ConsoleSession> session;
    if (sessionPath_) session = LogindSession::answer(LogindSession::ask(systemBus_, *sessionPath_));
    if (!session) sessionPath_.reset();
    // Without an answer, the defaults of `ConsoleSession` fill the lock and console fields.
    const auto console = session.value_or(ConsoleSession());
    MacSignals desk;
    desk.screenLocked = console.screenLocked;
    desk.onConsole = console.onConsole;
    desk.idleSeconds = IdleTime::seconds(sessionBus_, std::move(idle));
    desk.modalWindow = modalWindowIsOpen();
    return desk;
}

std::vector<MicCapture> DesktopMacSignalsReader::micCaptures() { return micDetector_.captures(getpid()); }

bool DesktopMacSignalsReader::modalWindowIsOpen() { return qGuiApp && QGuiApplication::modalWindow() != nullptr; }

} // namespace brevora
