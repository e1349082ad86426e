/*
 * Keeps a table of registered windows and works out the dock presence from those on screen,
 * counting the shown extras as visible windows. It does so again when a registered window is
 * hidden, closed, activated or changes state, while show only lifts accessory to regular before it
 * brings a window up.
 */
#include "Brevora/Window/DockController.hpp"

#include <vector>

#include <QEvent>

namespace brevora {

namespace {

bool isOnScreen(const QWidget& window) { return window.isVisible() && !window.isMinimized(); }

} // namespace

void DockController::register_(AppWindow* window, Kind kind) {
    if (!window) return;
    const bool known = entries_.contains(window);
    entries_[window] = Entry{kind, window};
    // A window registered again only has its entry renewed; the filter and the callback are
    // already in place.
    if (known) return;
    window->installEventFilter(this);
    QPointer<DockController> self(this);
    // The window may outlive the controller, so the callback checks a QPointer first. The window
    // itself is captured as a bare address, used only for comparison.
    window->onOrderOut = [self, identity = static_cast<const QWidget*>(window)] {
        if (self) self->recompute(identity);
    };
}

void DockController::show(AppWindow* window) {
    if (!window) return;
    if (presence_ == DockPresence::accessory) presence_ = DockPresence::regular;
    window->show();
    window->raise();
    window->activateWindow();
}

void DockController::recompute(const QWidget* leaving) {
    // Destroyed windows go first, since the loop below dereferences each pointer.
    std::erase_if(entries_, [](const auto& entry) { return entry.second.window.isNull(); });
    std::vector<DockPresence::Window> windows;
    for (const auto& [identity, entry] : entries_)
        windows.push_back({entry.kind, identity != leaving && isOnScreen(*entry.window)});
    for (const Kind kind : shownExtras) windows.push_back({kind, true});
    // Linux has no policy to apply and no earlier application to hand the keyboard back to: the window manager
    // gives it to whichever window comes up next.
    presence_ = DockPresence(windows);
}

bool DockController::hasVisibleWindow() const {
    if (!shownExtras.empty()) return true;
    for (const auto& [identity, entry] : entries_)
        if (entry.window && isOnScreen(*entry.window)) return true;
    return false;
}

bool DockController::eventFilter(QObject* watched, QEvent* event) {
    const auto* window = qobject_cast<const QWidget*>(watched);
    if (window && entries_.contains(window)) {
        switch (event->type()) {
        case QEvent::Close:
            // At Close the window is still visible, so it is named as leaving and counted as off
            // screen.
            recompute(window);
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            recompute();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brevora
