#pragma once

#include <QDBusConnection>

#include "Brevora/Services/MacSignalsReader.hpp"
#include "Brevora/Services/MicDetector.hpp"

namespace brevora {

// The desk of a Linux session: lock and console from logind on the system bus, idle time from the session's
// idle sources, the application's modal window from Qt, and the microphone's holders from the sound server.
class DesktopMacSignalsReader final : public MacSignalsReader {
public:
    DesktopMacSignalsReader(QDBusConnection systemBus, QDBusConnection sessionBus, MicDetector micDetector);

    MacSignals sampleWithoutMicrophone() override;
    std::vector<MicCapture> micCaptures() override;

    // A modal dialog, window-modal ones included, is open.
    static bool modalWindowIsOpen();

private:
    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    MicDetector micDetector_;
    std::optional<QString> sessionPath_;
};

} // namespace brevora
