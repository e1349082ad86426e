/*
 * Filters the close events of one popup at a time. A menu's closing starts the hold and a
 * single-shot timer; the hold ends when the timer runs out, the application becomes active or
 * another popup takes its place.
 */
#include "Brevora/Onboarding/Controls/OnboardingPopupHold.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <utility>

namespace brevora {

namespace {

bool active() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

} // namespace

OnboardingPopupHold::OnboardingPopupHold(int waitMilliseconds, QObject* parent)
    : QObject(parent), toldActive_(active()) {
    wait_.setSingleShot(true);
    wait_.setInterval(waitMilliseconds);
    connect(&wait_, &QTimer::timeout, this, [this] { letGo(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        toldActive_ = state == Qt::ApplicationActive;
        if (toldActive_) letGo();
    });
}

OnboardingPopupHold::~OnboardingPopupHold() {
    if (popup_) popup_->removeEventFilter(this);
}

void OnboardingPopupHold::menuClosed(QWidget* popup) {
    // The same popup again only restarts the wait; the filter and any refusal so far are kept.
    if (popup != popup_) {
        letGo();
        popup_ = popup;
        popup->installEventFilter(this);
    }
    wait_.start();
}

void OnboardingPopupHold::letGo() {
    wait_.stop();
    // The state is cleared and the filter removed before closing, so that this close is not
    // refused by the hold itself.
    const QPointer<QWidget> popup = std::exchange(popup_, nullptr);
    const bool refused = std::exchange(refused_, false);
    if (!popup) return;
    popup->removeEventFilter(this);
    if (refused && !active()) popup->close();
}

bool OnboardingPopupHold::eventFilter(QObject* watched, QEvent* event) {
    // Only the close of the application's going: the toolkit tries each popup again and again while it refuses.
    if (watched == popup_ && event->type() == QEvent::Close && !active() && toldActive_) {
        // Both are needed: the ignored event tells the closer that the popup stays, and returning
        // true keeps the event from the popup's own handler.
        event->ignore();
        refused_ = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brevora
