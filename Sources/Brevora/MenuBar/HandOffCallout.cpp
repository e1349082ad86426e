// Before any Qt header: the day's state has fields named `signals` and `slots`, words Qt defines away.
#include "BrevoraCore/Onboarding/Callout.hpp"

#include "Brevora/MenuBar/HandOffCallout.hpp"

#include <algorithm>

#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include "Brevora/Services/Announcer.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Services/DesktopNotification.hpp"
#include "Brevora/MenuBar/HandOffCalloutView.hpp"
#include "Brevora/Widgets/WindowOpacity.hpp"
#include "BrevoraCore/Day/ScheduledWork.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"

namespace brevora {

namespace {

// Empties the caller's pointer as well: `closeGeneration` takes a set `closing_` to mean that a
// closing fade is already under way.
void cancel(std::shared_ptr<ScheduledWork>& work) {
    if (work) work->cancel();
    work.reset();
}

// With no screen at all the icon's own rectangle stands in, so `placeFor` still has bounds to
// clamp to.
QRect screenAround(const QRect& icon) {
    const QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : icon;
}

} // namespace

HandOffCallout::HandOffCallout(std::shared_ptr<FrameClock> clock, std::shared_ptr<DesktopNotification> notification,
                               std::shared_ptr<Announcer> announcer, std::function<DesktopSettings()> desktop,
                               QObject* parent)
    : QObject(parent), clock_(std::move(clock)), notification_(std::move(notification)),
      announcer_(std::move(announcer)), desktop_(std::move(desktop)) {}

HandOffCallout::~HandOffCallout() {
    // Gone with its owner: nothing is left to tell.
    tearDown();
}

QRect HandOffCallout::placeFor(const QSize& size, const QRect& icon, const QRect& screen) {
    // Compares the two centres, both doubled to stay in whole numbers: on a screen from 0 to 1080,
    // an icon at y 1050, 24 high, gives 2124 > 1080 and the callout goes above.
    const bool above = 2 * icon.y() + icon.height() > 2 * screen.y() + screen.height();
    // `bottom()` is the last row inside the icon, hence the + 1: an icon at y 0, 24 high, puts the
    // callout's top at 23 + 1 + 6 = 30.
    QRect place(QPoint(icon.x() + (icon.width() - size.width()) / 2,
                       above ? icon.top() - gap - size.height() : icon.bottom() + 1 + gap),
                size);
    // On a screen 1920 wide, a callout 300 wide that would start at 1742 moves back to 1620. The
    // inner `max` keeps the upper bound from falling below the lower one, which `std::clamp`
    // forbids: a callout wider than the screen starts at its left edge.
    place.moveLeft(std::clamp(place.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
    place.moveTop(std::clamp(place.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return place;
}

void HandOffCallout::show(const OnboardingCopy::Callout& callout, std::optional<QRect> iconPlace, Showing showing) {
    // The old window, timers and notification go before `open`, which runs the replaced callout's
    // close action. The new close action is kept in `generations_`, the other settings in
    // `showing_`.
    tearDown();
    const Generation generation = generations_.open(std::move(showing.onClose));
    showing_ = std::move(showing);
    // The callbacks below can outlive this object; the pointer turns null with it and they then do
    // nothing.
    QPointer<HandOffCallout> self(this);
    const std::string spoken = callout.title + " " + callout.line;
    if (iconPlace && !iconPlace->isEmpty()) {
        auto* view = new HandOffCalloutView(callout.title, callout.line);
        view->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus);
        view->setAttribute(Qt::WA_ShowWithoutActivating);
        ViewContext::set(view, {.appearance = Appearance::dark, .desktop = desktop_(), .frameClock = clock_});
        view->setGeometry(placeFor(view->size(), *iconPlace, screenAround(*iconPlace)));
        view->dismiss = [self, generation] {
            if (self) self->closeGeneration(generation, true);
        };
        view_ = view;
        // Before `show`: the fade sets its first opacity, 0, at once, so the window does not flash
        // up fully opaque.
        if (showing_.animates) startFade(true);
        view->show();
        // On the whole application, since the clicks that close a transient callout land on other
        // windows. `tearDown` takes the filter off again.
        if (showing_.behaviour == Behaviour::transient) qApp->installEventFilter(this);
        announcer_->announce(spoken);
    } else {
        // Away from the icon: the words that name it.
        const std::string& title = callout.notificationTitle.empty() ? callout.title : callout.notificationTitle;
        const std::string& line = callout.notificationLine.empty() ? callout.line : callout.notificationLine;
        // Set before the call, so that an answer arriving during it already finds a notification
        // to close.
        notifying_ = true;
        notification_->show(
            QString::fromStdString(title), QString::fromStdString(line), int(showing_.seconds * 1000),
            [self, notified = title + " " + line] {
                if (self) self->announcer_->announce(notified);
            },
            [self, generation] {
                if (self) self->finish(generation);
            });
    }
    // Some notification services keep a notification up whatever expiry it asks for.
    dismissal_ = clock_->after(showing_.seconds, [self, generation] {
        if (self) self->closeGeneration(generation, false);
    });
}

void HandOffCallout::close() { closeGeneration(generations_.current(), false); }

void HandOffCallout::closeGeneration(Generation generation, bool clicked) {
    if (!generations_.isOpen() || generation != generations_.current()) return;
    // Copied first: `finish` runs the close action, which may show another callout and overwrite
    // `showing_`.
    auto onClick = clicked ? showing_.onClick : nullptr;
    if (view_ && showing_.animates) {
        // A second close during the fade neither restarts it nor puts off its end.
        if (!closing_) {
            startFade(false);
            QPointer<HandOffCallout> self(this);
            closing_ = clock_->after(fadeDuration, [self, generation] {
                if (self) self->finish(generation);
            });
        }
    } else {
        finish(generation);
    }
    if (onClick) onClick();
}

void HandOffCallout::finish(Generation generation) {
    // Checked again here, since the end of a fade or a notification's answer can come after
    // another callout has taken over.
    if (!generations_.isOpen() || generation != generations_.current()) return;
    // Clears the screen before the close action runs: that action may show the next callout, which
    // a later `tearDown` would take away.
    tearDown();
    generations_.close(generation);
}

// Works from any state, even with nothing on screen, and leaves `generations_` alone: `show` and
// `finish` settle the generation themselves.
void HandOffCallout::tearDown() {
    cancel(dismissal_);
    cancel(closing_);
    stopFade();
    qApp->removeEventFilter(this);
    if (view_) {
        view_->dismiss = nullptr;
        view_->hide();
        // Later: a click on the view may be what closes it.
        view_->deleteLater();
        view_ = nullptr;
    }
    if (notifying_) {
        // Cleared first, so that a `tearDown` reached from within the close does not close it
        // again.
        notifying_ = false;
        notification_->close();
    }
}

void HandOffCallout::startFade(bool in) {
    fadingIn_ = in;
    fadeStartedAt_ = clock_->now();
    if (!fadeConnection_) fadeConnection_ = connect(clock_.get(), &FrameClock::frame, this, &HandOffCallout::fadeFrame);
    frames_.want(clock_);
    // Draws the starting opacity now instead of waiting for the clock's next frame.
    fadeFrame();
}

void HandOffCallout::fadeFrame() {
    if (!view_) return stopFade();
    // 0.05 s into the 0.2 s fade progress is 0.25: opacity 0.25 on the way in, 0.75 on the way
    // out.
    const double progress = Motion::clamp((clock_->now() - fadeStartedAt_) / fadeDuration);
    WindowOpacity::set(*view_, fadingIn_ ? progress : 1 - progress);
    if (progress >= 1) stopFade();
}

// Gives up the frames, so the clock can stop, and clears the connection, so the next `startFade`
// connects again.
void HandOffCallout::stopFade() {
    frames_.release();
    if (fadeConnection_) disconnect(fadeConnection_);
    fadeConnection_ = {};
}

bool HandOffCallout::eventFilter(QObject* watched, QEvent* event) {
    // The event says which state it announces: no need to rely on when the application's own is updated.
    if (event->type() == QEvent::ApplicationStateChange &&
        static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
        close();
    // Qt shows the filter a press at the native window too, where the cast gives null; only the
    // widget's counts. A press on the callout itself is left to the view, which acts on the
    // release.
    if (event->type() == QEvent::MouseButtonPress && view_) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && widget->window() != view_.data()) close();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brevora
