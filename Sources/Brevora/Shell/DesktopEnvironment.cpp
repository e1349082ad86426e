/*
 * Builds the desktop's services once, on the event loop and the two buses, and hands them to the
 * app model as an `AppEnvironment`. The constructor wires the services to each other;
 * `environment()` then lays the shared pointers over the standard launch values, so two
 * environments from one object work with the same scheduler, overlay and watches. The portal's
 * settings go two ways: the shared appearance is told when they change, while the overlay asks for
 * them when it needs them.
 */
#include "Brevora/Shell/DesktopEnvironment.hpp"
#include "Brevora/Shell/StandardEnvironment.hpp"

#include "Brevora/Services/Announce.hpp"
#include "Brevora/Services/AssistiveTechWatch.hpp"
#include "Brevora/Services/DesktopMacSignalsReader.hpp"
#include "Brevora/Services/DesktopSystemEvents.hpp"
#include "Brevora/Widgets/DesktopAppearance.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Services/PortalDesktopSettings.hpp"
#include "Brevora/Services/PulseRecordingStreams.hpp"
#include "Brevora/Services/QtMainExecutor.hpp"
#include "Brevora/Services/QtScheduler.hpp"
#include "Brevora/Services/SocketNotifierWatch.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "Brevora/Services/SystemClockEvents.hpp"
#include "Brevora/Overlay/OverlayScreens.hpp"
#include "Brevora/Overlay/OverlayController.hpp"
#include "Brevora/Services/ScreenSaverInhibitor.hpp"
#include "Brevora/Services/WindowBlur.hpp"
#include "Brevora/Services/WindowFocus.hpp"

#include <QAccessible>


namespace brevora {

DesktopEnvironment::DesktopEnvironment(std::filesystem::path home, QDBusConnection systemBus,
                                       QDBusConnection sessionBus)
    : home_(std::move(home)), main_(std::make_shared<QtMainExecutor>()),
      scheduler_(std::make_shared<QtScheduler>()),
      desktop_(std::make_shared<PortalDesktopSettings>(sessionBus)),
      streams_(std::make_shared<PulseRecordingStreams>()) {
    // The windows that follow the desktop take its colour scheme from the portal while it states one.
    DesktopAppearance::shared().setPreference(desktop_->colorScheme());
    // The connection lives in the portal object, so the raw pointer is not used after that object
    // has gone; a shared pointer captured here would make the portal keep itself alive.
    QObject::connect(desktop_.get(), &PortalDesktopSettings::changed, &DesktopAppearance::shared(),
                     [desktop = desktop_.get()] { DesktopAppearance::shared().setPreference(desktop->colorScheme()); });
    OverlayController::Services overlay;
    overlay.clock = std::make_shared<FrameClock>(scheduler_, FrameClock::Mode::live);
    overlay.screens = OverlayScreens::forDesktop();
    overlay.windows = WindowFocus::forPlatform();
    overlay.inhibitor = std::make_shared<ScreenSaverInhibitor>(sessionBus);
    // Read at the moment of the call, not copied now. The shared pointer keeps the portal settings
    // alive as long as the overlay holds this function.
    overlay.desktop = [desktop = desktop_] { return desktop->current(); };
    overlay.blur = WindowBlur::forPlatform();
    overlay_ = std::make_shared<OverlayController>(std::move(overlay));
    systemEvents_ = std::make_shared<DesktopSystemEvents>(*main_, systemBus, sessionBus);
    // The weak pointer lets a wake that arrives after the scheduler has gone pass without effect,
    // and keeps this handler from prolonging the scheduler's life.
    systemEvents_->onWakeClocks = [scheduler = std::weak_ptr(scheduler_)] {
        if (const auto alive = scheduler.lock()) alive->systemDidWake();
    };
    clockEvents_ = std::make_shared<SystemClockEvents>();
    signals_ = std::make_shared<DesktopMacSignalsReader>(systemBus, sessionBus, MicDetector(*streams_));
    announcer_ = Announce::announcer();
    assistiveTech_ = std::make_shared<AssistiveTechWatch>();
}

DesktopEnvironment::~DesktopEnvironment() = default;

DesktopSettings DesktopEnvironment::desktopSettings() const { return desktop_->current(); }

AppEnvironment DesktopEnvironment::environment() const {
    // Each call runs `standardEnvironment` again, with its clean-up of a stale autostart entry;
    // the assignments below must come after it, since they fill in the services it leaves out.
    AppEnvironment environment = standardEnvironment(home_);
    environment.mainExecutor = main_;
    environment.scheduler = scheduler_;
    environment.overlay = overlay_;
    environment.systemEvents = systemEvents_;
    environment.clockEvents = clockEvents_;
    environment.desk = signals_;
    environment.soundPlayer = &SoundPlayer::shared();
    environment.announcer = announcer_;
    environment.assistiveTech = [] { return QAccessible::isActive(); };
    // A later call puts its handler in place of the one before, so one listener at a time hears of
    // a change.
    environment.watchAssistiveTech = [watch = assistiveTech_](std::function<void()> changed) {
        watch->changed = std::move(changed);
    };
    environment.watchDescriptor = socketNotifierWatches();
    return environment;
}

} // namespace brevora
