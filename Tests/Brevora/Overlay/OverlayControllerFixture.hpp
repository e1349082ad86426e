#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QApplication>

#include "Brevora/Services/AnnouncementPoster.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Overlay/Lockdown.hpp"
#include "Brevora/Overlay/OverlayController.hpp"
#include "Brevora/Overlay/OverlayPanel.hpp"
#include "OverlayFakes.hpp"
#include "ViewFixture.hpp"

namespace brevora::overlaytest {

// A wall clock that can be set back while the waits on it keep their monotonic course: they run on the hand-moved
// clock beneath, which also serves as the monotonic clock.
class SteppedWallClock final : public Scheduler {
public:
    explicit SteppedWallClock(std::shared_ptr<ManualScheduler> steady) : steady_(std::move(steady)) {}
    Date now() const override { return steady_->now() + offset; }
    std::shared_ptr<ScheduledWork> after(TimeInterval delay, std::function<void()> work) override {
        return steady_->after(delay, std::move(work));
    }
    TimeInterval offset = 0;

private:
    std::shared_ptr<ManualScheduler> steady_;
};

class RecordingPoster final : public AnnouncementPoster {
public:
    void post(QObject*, const QString& text) override { posted.push_back(text); }
    std::vector<QString> posted;
};

// The controller on a staged clock, with stand-in screens, windows, screen saver and desktop settings, and a session
// from the view fixture.
class OverlayControllerFixture : public ViewFixture {
protected:
    void SetUp() override {
        begin({});
        makeController();
    }
    void TearDown() override {
        controller.reset();
        // The closing steps still pending hold the session, and with it this clock: they run and let go.
        clock->advance(60);
        QApplication::processEvents();
    }

    void makeController() {
        controller.reset();
        controller = std::make_unique<OverlayController>(OverlayController::Services{
            .clock = overlayClock,
            .screens = screensInUse,
            .windows = windowsInUse,
            .inhibitor = idleInhibitor,
            .desktop = [this] { return desktop; },
            .blur = blurInUse,
            .monotonic = [clock = clock] { return clock->now().secondsSinceReference; },
            .poster = poster,
        });
        controller->setStopMessage(stopMessage);
        controller->setOnClosed([this] { ++closed; });
        controller->setOnShowing([this](bool wasOnScreen) {
            showing.push_back({wasOnScreen, controller->session() != nullptr && controller->panels().empty()});
        });
    }
    // A second session, on the same clock, which stays where it is.
    std::shared_ptr<ExerciseSession> another() {
        auto next = ExerciseSession::make({.card = card("shoulder-roll")}, clock);
        next->onOutcome = [](const SessionEnding&) { return EndResult{}; };
        next->onEnd = [](Outcome) {};
        return next;
    }
    static std::vector<OverlayPanel*> live(const std::vector<QPointer<OverlayPanel>>& panels) {
        std::vector<OverlayPanel*> result;
        for (const auto& panel : panels) {
            if (panel) result.push_back(panel.data());
        }
        return result;
    }
    OverlayPanel& primary() { return *controller->panels().front(); }

    std::shared_ptr<SteppedWallClock> wall = std::make_shared<SteppedWallClock>(clock);
    std::shared_ptr<FrameClock> overlayClock = std::make_shared<FrameClock>(wall, FrameClock::Mode::staged);
    std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
    std::shared_ptr<FakeWindowFocus> windows = std::make_shared<FakeWindowFocus>();
    std::shared_ptr<FakeInhibitor> inhibitor = std::make_shared<FakeInhibitor>();
    std::shared_ptr<FakeBlur> blur = std::make_shared<FakeBlur>();
    // What the controller is made with: the stand-ins, unless a test puts the real ones in their place.
    std::shared_ptr<OverlayScreens> screensInUse = screens;
    std::shared_ptr<WindowFocus> windowsInUse = windows;
    std::shared_ptr<IdleInhibitor> idleInhibitor = inhibitor;
    std::shared_ptr<WindowBlur> blurInUse = blur;
    std::shared_ptr<RecordingPoster> poster = std::make_shared<RecordingPoster>();
    DesktopSettings desktop{};
    QuietOffscreenPlatform quiet;
    std::unique_ptr<OverlayController> controller;
    int closed = 0;
    // Each presentation's notice: whether the overlay was on screen before, and whether it came with the session
    // held and nothing shown yet.
    std::vector<std::pair<bool, bool>> showing;
};

} // namespace brevora::overlaytest
