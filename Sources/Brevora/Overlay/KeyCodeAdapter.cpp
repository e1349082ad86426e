/*
 * Turns a Qt key event into an overlay event by looking up its code, then working out press,
 * repeat and shift separately.
 */
#include "Brevora/Overlay/KeyCodeAdapter.hpp"

#include <QKeyEvent>

namespace brevora {

std::uint16_t KeyCodeAdapter::code(int key) {
    switch (key) {
    case Qt::Key_Escape: return 53;
    case Qt::Key_Return: return 36;
    case Qt::Key_Enter: return 76;
    case Qt::Key_Space: return 49;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 48;
    case Qt::Key_Left: return 123;
    case Qt::Key_Right: return 124;
    case Qt::Key_Down: return 125;
    case Qt::Key_Up: return 126;
    case Qt::Key_PageUp: return 116;
    case Qt::Key_PageDown: return 121;
    default: return unknown;
    }
}

// Tab and Backtab share code 48, so only this flag tells them apart.
bool KeyCodeAdapter::shift(int key, bool shiftModifier) { return shiftModifier || key == Qt::Key_Backtab; }

OverlayKeyEvent KeyCodeAdapter::overlayEvent(const QKeyEvent& event) {
    const bool down = event.type() == QEvent::KeyPress;
    // A release is never passed on as a repeat, even when Qt marks it as one.
    return OverlayKeyEvent::fromKeyCode(code(event.key()), down, down && event.isAutoRepeat(),
                                        shift(event.key(), event.modifiers().testFlag(Qt::ShiftModifier)));
}

} // namespace brevora
