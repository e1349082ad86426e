#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "Brevora/Overlay/OverlayPanel.hpp"
#include "Brevora/Services/X11KeyState.hpp"

class QKeyEvent;

namespace brevora {

class ExerciseSession;
class WindowFocus;

// The keyboard belongs to the overlay while one session is on screen: every key press and release that reaches the
// application is consumed and handed to the session, once the screen reader has heard it and did not keep it for
// itself, and the keyboard is taken back whenever another window takes it, unless that window is an agent that must
// keep it (`WindowFocus::isNeverInterrupted`). The grab itself is
// `QWidget::grabKeyboard` on the primary panel: on X11 a server grab while the panel is mapped, elsewhere only as
// far as the compositor lets it.
//
// Engaged once and released once; the destructor releases, so the keyboard is never left captured. Main thread
// only.
class Lockdown final : public QObject {
public:
    Lockdown(std::shared_ptr<ExerciseSession> session, std::shared_ptr<WindowFocus> windows);
    ~Lockdown() override;

    // The panels, primary first; starts capturing.
    void engage(std::vector<QPointer<OverlayPanel>> panels);
    // Stops capturing; the panels and the keys still held stay known.
    void release();
    // After a change of screens: the new panels, held in front at once.
    void adopt(std::vector<QPointer<OverlayPanel>> panels);

    bool isEngaged() const { return engaged_; }
    // Keys that went down while engaged and have not come up: the closing waits for them, so their releases never
    // reach the window that gets the keyboard next. Modifiers are not counted.
    const std::set<std::uint32_t>& heldKeys() const { return heldKeys_; }
    const std::vector<QPointer<OverlayPanel>>& panels() const { return panels_; }

    // Asked, by scan code, on a release the platform did not mark as a repeat: whether the key is down all the same,
    // so that the release was a repeat's whose press has not come yet.
    std::function<bool(std::uint32_t)> keyIsDown = x11KeyIsDown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handle(const QKeyEvent& event);
    // Every panel shown and raised, the primary active and holding the grab.
    void reassert();
    // One event-loop turn later, unless the primary has the keyboard by then.
    void retakeKeyboard();
    void activeWindowChanged();
    // An agent has the keyboard: the grab would keep its keys from it.
    void yieldKeyboard();
    void grab();
    OverlayPanel* primary() const;

    std::shared_ptr<ExerciseSession> session_;
    std::shared_ptr<WindowFocus> windows_;
    std::vector<QPointer<OverlayPanel>> panels_;
    std::vector<QMetaObject::Connection> watches_;
    std::set<std::uint32_t> heldKeys_;
    bool engaged_ = false;
    bool primaryHadFocus_ = false;
};

} // namespace brevora
