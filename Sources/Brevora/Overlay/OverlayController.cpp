#include "Brevora/Overlay/OverlayController.hpp"

#include <ctime>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Overlay/ExerciseView.hpp"
#include "Brevora/Services/FreedMemory.hpp"
#include "Brevora/Services/IdleInhibitor.hpp"
#include "Brevora/Services/WindowBlur.hpp"
#include "Brevora/Overlay/Lockdown.hpp"
#include "Brevora/Overlay/OverlayAnnouncer.hpp"
#include "Brevora/Overlay/OverlayPanel.hpp"

namespace brevora {

// What the closing step holds: the lockdown it releases, the panels it hides, the window it gives the keyboard to.
struct OverlayController::Closing {
    std::shared_ptr<Lockdown> lockdown;
    std::vector<QPointer<OverlayPanel>> panels;
    std::optional<WindowFocus::Window> previousWindow;
    TimeInterval deadline = 0;
};

OverlayController::OverlayController(Services services)
    : services_(std::move(services)),
      fadeClock_(std::make_shared<FrameClock>(services_.clock->scheduler(), services_.clock->mode())) {
    connect(fadeClock_.get(), &FrameClock::frame, this, &OverlayController::fadeFrame);
}

OverlayController::~OverlayController() {
    disconnect(screensWatch_);
    if (fadeEnd_) fadeEnd_->cancel();
    // Released here, not when the pending closing step lets go of them: the keyboard is free at once.
    if (lockdown_) lockdown_->release();
    if (closingLockdown_) closingLockdown_->release();
    if (keepingAwake_) services_.inhibitor->uninhibit(*keepingAwake_);
    dropPanels(panelRefs_);
    dropPanels(closingRefs_);
}

bool OverlayController::translucent() const {
    return services_.desktop().windowSystemComposites;
}

void OverlayController::present(const std::shared_ptr<ExerciseSession>& session) {
    if (session_ || !session) return;
    const bool overClosing = closingLockdown_ != nullptr;
    session_ = session;
    if (const auto showing = onShowing_) showing(overClosing);
    if (closingLockdown_) {
        closingLockdown_->release();
        closingLockdown_.reset();
    }
    keepingAwake_ = services_.inhibitor->inhibit(keepAwakeReason);
    // During a fade-out the active window is our own: the one the closing overlay would have given the keyboard
    // back to is still the one to return to.
    if (overClosing) {
        previousWindow_ = closingPreviousWindow_;
    } else {
        previousWindow_ = services_.windows->activeWindow();
        if (previousWindow_ && services_.windows->isOurs(*previousWindow_)) previousWindow_.reset();
    }
    closingPreviousWindow_.reset();

    accessibility_ = std::make_shared<OverlayAnnouncer>(message(), services_.poster);
    if (!session_->onAnnounce) {
        session_->onAnnounce = [weak = std::weak_ptr<OverlayAnnouncer>(accessibility_)](const Announcement& a) {
            if (const auto announcer = weak.lock()) announcer->announce(a);
        };
    }
    const auto made = makePanels(services_.screens->byAttention());
    panelRefs_.assign(made.begin(), made.end());
    for (OverlayPanel* panel : made) {
        panel->show();
        panel->raise();
    }
    dropPanels(closingRefs_);

    lockdown_ = std::make_shared<Lockdown>(session_, services_.windows);
    lockdown_->engage(panelRefs_);
    const DesktopSettings desktop = services_.desktop();
    fade(panelRefs_, 0, 1, translucent() ? (desktop.reduceMotion ? reducedFade : fadeIn) : 0);
    screensWatch_ = connect(services_.screens.get(), &OverlayScreens::changed, this, &OverlayController::rebuildPanels);
    announceLater();
}

void OverlayController::announceLater() {
    services_.clock->after(announcementDelay, [self = QPointer(this), weak = std::weak_ptr(session_)] {
        const auto session = weak.lock();
        if (!self || !session || self->session_ != session || session->hasEnded() || !self->accessibility_) return;
        self->accessibility_->announce(session->presentAnnouncement());
    });
}

void OverlayController::dismiss() {
    if (!session_) return;
    disconnect(screensWatch_);
    session_.reset();
    accessibility_.reset();
    if (keepingAwake_) services_.inhibitor->uninhibit(*keepingAwake_);
    keepingAwake_.reset();
    closingLockdown_ = std::move(lockdown_);

    auto closing = std::make_shared<Closing>();
    closing->lockdown = closingLockdown_;
    closing->panels = std::exchange(panelRefs_, {});
    closing->previousWindow = std::exchange(previousWindow_, std::nullopt);
    closingPreviousWindow_ = closing->previousWindow;
    closingRefs_.insert(closingRefs_.end(), closing->panels.begin(), closing->panels.end());
    for (const auto& panel : closing->panels) {
        if (panel) panel->passInputThrough();
    }
    const DesktopSettings desktop = services_.desktop();
    const TimeInterval duration = translucent() ? (desktop.reduceMotion ? reducedFade : fadeOut) : 0;
    // From where a fade-in still running has come.
    const double from = closing->panels.empty() || !closing->panels.front() ? 1 : closing->panels.front()->opacity();
    fade(closing->panels, from, 0, duration);
    services_.clock->after(duration, [self = QPointer(this), closing] {
        if (self) closing->deadline = self->services_.monotonic() + heldKeysLimit;
        closingWake(self, closing);
    });
}

void OverlayController::closingWake(QPointer<OverlayController> self, const std::shared_ptr<Closing>& closing) {
    // A newer presentation, or none at all: it owns the keyboard now, and nobody waits for this closing.
    if (!self || self->session_ || self->closingLockdown_ != closing->lockdown) {
        for (const auto& panel : closing->panels) {
            if (panel) panel->hide();
        }
        return;
    }
    // Until the keys come up, their releases belong to the overlay, not to the window that gets the keyboard next.
    if (!closing->lockdown->heldKeys().empty() && self->services_.monotonic() < closing->deadline) {
        self->services_.clock->after(heldKeysPoll, [self, closing] { closingWake(self, closing); });
        return;
    }
    closing->lockdown->release();
    self->closingLockdown_.reset();
    for (auto& panel : closing->panels) {
        std::erase(self->closingRefs_, panel);
        if (panel) {
            panel->hide();
            delete panel.data();
        }
    }
    self->closingPreviousWindow_.reset();
    // The panels' backdrop, figure and backing stores came to megabytes. Some of it is freed only after this turn
    // of the event loop, so the pages go back once the closing has settled.
    self->services_.clock->after(1.0, [] { FreedMemory::giveBack(); });
    const auto& windows = self->services_.windows;
    const auto previous = closing->previousWindow;
    if (previous && !(self->keepsFocusInApp_ && self->keepsFocusInApp_()) && windows->exists(*previous))
        windows->activate(*previous);
    if (const auto closed = self->onClosed_) closed();
}

std::string OverlayController::message() const {
    // The library is read for its message only when none was given: reading it parses the whole library.
    return stopMessage_ ? *stopMessage_ : ExerciseView::libraryStopMessage();
}

std::vector<OverlayPanel*> OverlayController::makePanels(const std::vector<OverlayScreens::Screen>& screens) {
    const bool clear = translucent();
    const auto blur = clear && services_.blur && services_.blur->available() ? services_.blur : nullptr;
    DesktopSettings desktop = services_.desktop();
    // Unblurred, the windows beneath would read sharp through the backdrop: the panels draw its opaque form, which
    // hides them once the fade-in is over.
    if (!blur) desktop.reduceTransparency = true;
    std::vector<OverlayPanel*> made;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        auto* panel = new OverlayPanel(i == 0, screens[i].geometry, screens[i].screen, clear, blur);
        ViewContext::set(panel, {.appearance = Appearance::dark, .desktop = desktop, .frameClock = services_.clock});
        if (i == 0) {
            auto* view = new ExerciseView(session_,
                                          ExerciseView::Options{.stopMessage = message(),
                                                                .clock = services_.clock,
                                                                .announcer = accessibility_},
                                          screens[i].geometry.size(), panel);
            panel->setContent(view);
            if (accessibility_) accessibility_->view = view;
        }
        panel->setOpacity(0);
        made.push_back(panel);
    }
    return made;
}

void OverlayController::rebuildPanels() {
    if (!session_) return;
    auto old = std::exchange(panelRefs_, {});
    const auto made = makePanels(services_.screens->byAttention());
    panelRefs_.assign(made.begin(), made.end());
    // A change of screens shows the exercise at once: a fade-in still running is over.
    if (fadeEnd_) fadeEnd_->cancel();
    fade_.reset();
    fadeFrames_.release();
    for (OverlayPanel* panel : made) {
        panel->setOpacity(1);
        panel->show();
        panel->raise();
    }
    if (lockdown_) lockdown_->adopt(panelRefs_);
    dropPanels(old);
}

void OverlayController::fade(std::vector<QPointer<OverlayPanel>> panels, double from, double to,
                             TimeInterval duration) {
    if (fadeEnd_) fadeEnd_->cancel();
    for (const auto& panel : panels) {
        if (panel) panel->setOpacity(duration > 0 ? from : to);
    }
    if (duration <= 0) {
        fade_.reset();
        fadeFrames_.release();
        return;
    }
    fade_ = Fade{.panels = std::move(panels), .start = fadeClock_->now(), .duration = duration, .from = from, .to = to};
    fadeFrames_.want(fadeClock_);
    fadeEnd_ = services_.clock->after(duration, [self = QPointer(this)] {
        if (!self || !self->fade_) return;
        for (const auto& panel : self->fade_->panels) {
            if (panel) panel->setOpacity(self->fade_->to);
        }
        self->fade_.reset();
        self->fadeFrames_.release();
    });
}

void OverlayController::fadeFrame() {
    if (!fade_) return;
    const double progress = (fadeClock_->now() - fade_->start) / fade_->duration;
    const double value = fade_->from + (fade_->to - fade_->from) * Motion::easeInOut(progress);
    for (const auto& panel : fade_->panels) {
        if (panel) panel->setOpacity(value);
    }
}

void OverlayController::dropPanels(std::vector<QPointer<OverlayPanel>>& panels) {
    for (auto& panel : panels) {
        if (!panel) continue;
        panel->hide();
        delete panel.data();
    }
    panels.clear();
}

} // namespace brevora
