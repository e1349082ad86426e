/*
 * Reduces a hardware key code to the few keys the overlay tells apart; Return, keypad Enter and
 * Space all become activate.
 */
#include "BrevoraCore/Overlay/OverlayKeyEvent.hpp"

namespace brevora {

OverlayKeyEvent::Key OverlayKeyEvent::keyFor(std::uint16_t code) {
    switch (code) {
    case KeyCode::escape: return Key::escape;
    case KeyCode::return_:
    case KeyCode::keypadEnter:
    case KeyCode::space: return Key::activate;
    case KeyCode::tab: return Key::tab;
    case KeyCode::leftArrow: return Key::left;
    case KeyCode::rightArrow: return Key::right;
    default: return Key::other;
    }
}

// The constructor drops isRepeat on a key-up, so callers may pass it unfiltered.
OverlayKeyEvent OverlayKeyEvent::fromKeyCode(std::uint16_t code, bool isDown, bool isRepeat, bool shift) {
    return OverlayKeyEvent(keyFor(code), isDown, isRepeat, shift);
}

} // namespace brevora
