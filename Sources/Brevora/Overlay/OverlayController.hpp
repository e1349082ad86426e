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
#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Services/AnnouncementPoster.hpp"
#include "Brevora/Widgets/DesktopSettings.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"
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
class WindowBlur;

// Puts one exercise session on every screen and takes it away again. While a session shows, every screen has an
// `OverlayPanel`, the one under the pointer with the exercise view and the others with the backdrop alone; a
// `Lockdown` holds the keyboard, the display is kept awake, and the panels follow changes of the screens. At the
// end the panels fade out, the closing waits for keys still held, the keyboard goes back to the window that had it
// and the closing callback says the overlay has gone. It decides no timing: the engine driver presents and lifts.
//
// The fades and waits run on the frame clock's scheduler; the wait for held keys ends by a monotonic clock, so a
// wall clock set back cannot keep an invisible overlay holding the keyboard. Main thread only.
class OverlayController final : public QObject, public ExerciseOverlay {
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
        // The compositor's blur behind the panels, asked whenever panels are made; absent: none.
        std::shared_ptr<WindowBlur> blur;
        // Seconds on a clock that never steps; CLOCK_BOOTTIME unless replaced.
        std::function<TimeInterval()> monotonic = BootClockTimer::now;
        std::shared_ptr<AnnouncementPoster> poster = AnnouncementPoster::accessible();
    };

    explicit OverlayController(Services services);
    ~OverlayController() override;

    // Ignored while a session is shown.
    void present(const std::shared_ptr<ExerciseSession>& session) override;
    // The panels fade out; ignored while no session is shown.
    void lift(Outcome) override { dismiss(); }
    void dismiss();

    // None from the lift on.
    std::shared_ptr<ExerciseSession> session() const override { return session_; }
    // Shown, or closing until the closing callback: a closing step that a newer presentation replaced never reports.
    bool isOnScreen() const override { return session_ || closingLockdown_; }
    void setOnShowing(std::function<void(bool wasOnScreen)> showing) override { onShowing_ = std::move(showing); }
    void setOnClosed(std::function<void()> closed) override { onClosed_ = std::move(closed); }
    void setStopMessage(std::optional<std::string> message) override { stopMessage_ = std::move(message); }
    // Asked before the keyboard goes back to the window that had it.
    void setKeepsFocusInApp(std::function<bool()> keeps) override { keepsFocusInApp_ = std::move(keeps); }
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
    std::function<void(bool wasOnScreen)> onShowing_;
    std::function<void()> onClosed_;
    std::optional<std::string> stopMessage_;
    std::function<bool()> keepsFocusInApp_;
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
