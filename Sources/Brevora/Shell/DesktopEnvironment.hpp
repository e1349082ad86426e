#pragma once

#include <filesystem>
#include <memory>

#include "Brevora/Model/AppEnvironment.hpp"
#include "Brevora/Widgets/DesktopSettings.hpp"
#include "Brevora/Services/QtScheduler.hpp"

#include <QDBusConnection>

namespace brevora {

class AssistiveTechWatch;
class PortalDesktopSettings;
class RecordingStreams;

// The app model's world on a Linux desktop: the event loop as the main thread, the boot clock, the overlay on
// every screen, logind, the screen saver and the clock for system events, the desk's readers, the chime and the
// screen reader, on the buses given. It owns what the environment only borrows, so it outlives the model. Made on
// the main thread once the application object exists.
class DesktopEnvironment {
public:
    DesktopEnvironment(std::filesystem::path home, QDBusConnection systemBus, QDBusConnection sessionBus);
    ~DesktopEnvironment();
    DesktopEnvironment(const DesktopEnvironment&) = delete;
    DesktopEnvironment& operator=(const DesktopEnvironment&) = delete;

    // The standard launch values for the home folder, with every service of the shell filled in.
    AppEnvironment environment() const;
    std::shared_ptr<Scheduler> scheduler() const { return scheduler_; }
    // The desktop's accessibility settings as they are now.
    DesktopSettings desktopSettings() const;

private:
    std::filesystem::path home_;
    std::shared_ptr<MainExecutor> main_;
    std::shared_ptr<QtScheduler> scheduler_;
    std::shared_ptr<PortalDesktopSettings> desktop_;
    std::shared_ptr<RecordingStreams> streams_;
    std::shared_ptr<ExerciseOverlay> overlay_;
    std::shared_ptr<SystemEvents> systemEvents_;
    std::shared_ptr<ClockEvents> clockEvents_;
    std::shared_ptr<MacSignalsReader> signals_;
    std::shared_ptr<Announcer> announcer_;
    std::shared_ptr<AssistiveTechWatch> assistiveTech_;
};

} // namespace brevora
