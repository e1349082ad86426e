#pragma once

#include <cstdint>

#include "BrevoraCore/Overlay/OverlayKeyEvent.hpp"

class QKeyEvent;

namespace brevora {

// Qt's keys as the hardware key codes that the overlay's and the onboarding's key handling take. The handlers were
// written against those codes; the keys they name are few, so the table below is all of it.
struct KeyCodeAdapter {
    // Every key outside the table: a code no handler gives a meaning.
    static constexpr std::uint16_t unknown = 0xFFFF;

    // Qt's key (`Qt::Key`) as its code: Esc 53, Return 36, keypad Enter 76, Space 49, Tab and Backtab 48, Left 123,
    // Right 124, Down 125, Up 126, Page Up 116, Page Down 121.
    static std::uint16_t code(int key);
    // Backtab is Qt's name for Shift-Tab, and it may come without the modifier.
    static bool shift(int key, bool shiftModifier);
    static OverlayKeyEvent overlayEvent(const QKeyEvent& event);
};

} // namespace brevora
