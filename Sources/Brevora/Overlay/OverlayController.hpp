#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "BrevoraCore/Support/BootClockTimer.hpp"
#include "BrevoraCore/Support/Date.hpp"
#include "Brevora/Services/AnnouncementPoster.hpp"
#include "Brevora/Kit/DesktopSettings.hpp"
#include "Brevora/Kit/FrameDemand.hpp"
#include "Brevora/Overlay/OverlayScreens.hpp"
#include "Brevora/Services/WindowFocus.hpp"

namespace brevora {

class ExerciseSession;
class FrameClock;
class IdleInhibitor;
class Lockdown;
class OverlayAnnouncer;
class OverlayPanel;
class ScheduledWork;

// Puts one exercise session on every screen and takes it away again. While a session shows, every screen has an
// `OverlayPanel`, the one under the pointer with the exercise view and the others with the backdrop alone; a
// `Lockdown` holds the keyboard, the display is kept awake, and the panels follow changes of the screens. At the
// end the panels fade out, the closing waits for keys still held, the keyboard goes back to the window that had it
// and `onClosed` says the overlay has gone. It decides no timing: its owner presents and dismisses.
//
// The fades and waits run on the frame clock's scheduler; the wait for held keys ends by a monotonic clock, so a
// wall clock set back cannot keep an invisible overlay holding the keyboard. Main thread only.
class OverlayController final : public QObject {
public:
    static constexpr TimeInterval fadeIn = 0.6;
    static constexpr TimeInterval fadeOut = 0.35;
    static constexpr TimeInterval reducedFade = 0.2;
    static constexpr TimeInterval announcementDelay = 0.25;
    static constexpr TimeInterval heldKeysLimit = 5;
    static constexpr TimeInterval heldKeysPoll = 0.03;
    static constexpr const char* keepAwakeReason = "An exercise is on screen";

    struct Services {
        // The views' clock; its scheduler times the fades and the waits.
        std::shared_ptr<FrameClock> clock;
        std::shared_ptr<OverlayScreens> screens;
        std::shared_ptr<WindowFocus> windows;
        std::shared_ptr<IdleInhibitor> inhibitor;
        // Read at every fade and whenever panels are made.
        std::function<DesktopSettings()> desktop = [] { return DesktopSettings{}; };
        // Seconds on a clock that never steps; CLOCK_BOOTTIME unless replaced.
        std::function<TimeInterval()> monotonic = BootClockTimer::now;
        std::shared_ptr<AnnouncementPoster> poster = AnnouncementPoster::accessible();
    };

    explicit OverlayController(Services services);
    ~OverlayController() override;

    // Set by the owner before the first presentation.
    // A presentation begins: the session is held, nothing shows yet. True over a closing overlay.
    std::function<void(bool wasOnScreen)> onShowing;
    std::function<void()> onClosed;
    std::optional<std::string> stopMessage;
    // Asked before the keyboard goes back to the window that had it: true keeps it in the application.
    std::function<bool()> keepsFocusInApp;

    // Ignored while a session is shown.
    void present(std::shared_ptr<ExerciseSession> session);
    // Ignored while none is.
    void dismiss();

    // None from the dismissal on.
    const std::shared_ptr<ExerciseSession>& session() const { return session_; }
    // Shown, or closing until `onClosed`: a closing step that a newer presentation replaced never reports.
    bool isOnScreen() const { return session_ || closingLockdown_; }
    const std::vector<QPointer<OverlayPanel>>& panels() const { return panelRefs_; }
    const std::vector<QPointer<OverlayPanel>>& closingPanels() const { return closingRefs_; }
    const std::shared_ptr<Lockdown>& lockdown() const { return lockdown_; }
    const std::shared_ptr<Lockdown>& closingLockdown() const { return closingLockdown_; }

private:
    struct Closing;

    // The stop message given, else the library's.
    std::string message() const;

    std::vector<OverlayPanel*> makePanels(const std::vector<OverlayScreens::Screen>& screens);
    void rebuildPanels();
    void fade(std::vector<QPointer<OverlayPanel>> panels, double from, double to, TimeInterval duration);
    void fadeFrame();
    void announceLater();
    static void closingWake(QPointer<OverlayController> self, const std::shared_ptr<Closing>& closing);
    void dropPanels(std::vector<QPointer<OverlayPanel>>& panels);
    // Translucent windows are there to fade and to show the desktop through.
    bool translucent() const;

    Services services_;
    std::shared_ptr<ExerciseSession> session_;
    std::vector<QPointer<OverlayPanel>> panelRefs_;
    std::shared_ptr<Lockdown> lockdown_;
    std::shared_ptr<Lockdown> closingLockdown_;
    std::vector<QPointer<OverlayPanel>> closingRefs_;
    QMetaObject::Connection screensWatch_;
    std::optional<WindowFocus::Window> previousWindow_;
    // The window the closing overlay will give the keyboard back to: a presentation during the fade-out keeps it.
    std::optional<WindowFocus::Window> closingPreviousWindow_;
    std::shared_ptr<OverlayAnnouncer> accessibility_;
    std::optional<std::uint32_t> keepingAwake_;
    std::shared_ptr<FrameClock> fadeClock_;
    FrameDemand fadeFrames_;
    struct Fade {
        std::vector<QPointer<OverlayPanel>> panels;
        Date start{};
        TimeInterval duration = 0;
        double from = 0;
        double to = 1;
    };
    std::optional<Fade> fade_;
    std::shared_ptr<ScheduledWork> fadeEnd_;
};

} // namespace brevora
