#include "Brevora/Overlay/Lockdown.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Brevora/Overlay/KeyCodeAdapter.hpp"
#include "Brevora/Services/WindowFocus.hpp"

namespace brevora {

namespace {

bool isModifier(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

// A key's identity from press to release: its scan code, or, for an event made without one (synthesised, not
// typed), its Qt key kept apart from every scan code.
std::uint32_t identity(const QKeyEvent& event) {
    if (event.nativeScanCode() != 0) return event.nativeScanCode();
    return 0x8000'0000u | std::uint32_t(event.key());
}

} // namespace

Lockdown::Lockdown(std::shared_ptr<ExerciseSession> session, std::shared_ptr<WindowFocus> windows)
    : session_(std::move(session)), windows_(std::move(windows)) {}

Lockdown::~Lockdown() { release(); }

void Lockdown::engage(std::vector<QPointer<OverlayPanel>> panels) {
    if (engaged_) return;
    panels_ = std::move(panels);
    engaged_ = true;
    qApp->installEventFilter(this);
    watches_.push_back(connect(windows_.get(), &WindowFocus::activeWindowChanged, this, &Lockdown::activeWindowChanged));
    watches_.push_back(connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        const OverlayPanel* first = primary();
        const bool hasFocus = first && focus && focus == first->windowHandle();
        const bool lost = primaryHadFocus_ && !hasFocus;
        primaryHadFocus_ = hasFocus;
        if (lost) retakeKeyboard();
    }));
    watches_.push_back(connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                               [this](Qt::ApplicationState state) {
                                   if (state != Qt::ApplicationActive) retakeKeyboard();
                               }));
    reassert();
}

void Lockdown::release() {
    if (!engaged_) return;
    engaged_ = false;
    qApp->removeEventFilter(this);
    for (const auto& watch : watches_) disconnect(watch);
    watches_.clear();
    if (OverlayPanel* first = primary(); first && QWidget::keyboardGrabber() == first) first->releaseKeyboard();
}

void Lockdown::adopt(std::vector<QPointer<OverlayPanel>> panels) {
    panels_ = std::move(panels);
    primaryHadFocus_ = false;
    reassert();
}

OverlayPanel* Lockdown::primary() const { return panels_.empty() ? nullptr : panels_.front().data(); }

bool Lockdown::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, so that no shortcut of the application fires; the key then comes as a press.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A typed key comes to a window first, and only then to the widget the window hands it on to. At the window
        // the screen reader's listener in the toolkit may take it, ask the screen reader, and give it back later
        // (no longer typed, but posted) unless the screen reader kept it; it watches the whole application as this
        // lockdown does, in whichever order the two were installed. So the key is left alone there, and taken at
        // the widget, which every key the screen reader did not keep reaches once.
        if (watched->isWindowType() && event->spontaneous()) return false;
        handle(static_cast<const QKeyEvent&>(*event));
        return true;
    case QEvent::Expose: {
        // A grab asked for before the window was mapped failed; the first exposure is the moment it can hold.
        OverlayPanel* first = primary();
        if (first && watched == first->windowHandle() && first->windowHandle()->isExposed()) {
            const auto active = windows_->activeWindow();
            if (!active || !windows_->isNeverInterrupted(*active)) grab();
        }
        return false;
    }
    default: return false;
    }
}

void Lockdown::handle(const QKeyEvent& event) {
    // Modifiers only change other keys; held through the closing they would keep the keyboard for nothing.
    if (isModifier(event.key())) return;
    const bool down = event.type() == QEvent::KeyPress;
    const std::uint32_t key = identity(event);
    // X11 pairs every repeated press with a release of its own: the key is still down. Qt marks the pair only when
    // the press already waits behind the release; when it does not yet, the server still has the key down.
    if (!down && (event.isAutoRepeat() || (event.nativeScanCode() != 0 && keyIsDown && keyIsDown(key)))) return;
    // A key goes down once before it comes up: a press of a held key is a repeat, marked or not.
    OverlayKeyEvent overlay = KeyCodeAdapter::overlayEvent(event);
    if (down) {
        if (!heldKeys_.insert(key).second) overlay.isRepeat = true;
    } else {
        heldKeys_.erase(key);
    }
    // Held: the session may end inside, and its owner may let go of this lockdown.
    const auto session = session_;
    session->handleKey(overlay);
}

void Lockdown::reassert() {
    for (const auto& panel : panels_) {
        if (!panel) continue;
        panel->show();
        panel->raise();
    }
    if (OverlayPanel* first = primary()) {
        first->activateWindow();
        first->setFocus(Qt::ActiveWindowFocusReason);
        grab();
    }
}

void Lockdown::grab() {
    if (OverlayPanel* first = primary()) first->grabKeyboard();
}

void Lockdown::retakeKeyboard() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            OverlayPanel* first = primary();
            if (!engaged_ || !first || first->isActiveWindow()) return;
            const auto active = windows_->activeWindow();
            if (active && windows_->isNeverInterrupted(*active)) {
                yieldKeyboard();
                return;
            }
            reassert();
        },
        Qt::QueuedConnection);
}

void Lockdown::activeWindowChanged() {
    const auto active = windows_->activeWindow();
    if (active && windows_->isOurs(*active)) return;
    if (active && windows_->isNeverInterrupted(*active)) {
        yieldKeyboard();
        return;
    }
    reassert();
}

void Lockdown::yieldKeyboard() {
    if (OverlayPanel* first = primary(); first && QWidget::keyboardGrabber() == first) first->releaseKeyboard();
}

} // namespace brevora
