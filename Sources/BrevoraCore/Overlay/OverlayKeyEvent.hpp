#pragma once

#include <cstdint>

namespace brevora {

// One key-down or key-up while the overlay holds the keyboard, reduced to the keys the overlay acts on.
struct OverlayKeyEvent {
    enum class Key { escape, activate, tab, left, right, other };

    // Hardware key codes of the keys the overlay knows; every other code is `other`.
    struct KeyCode {
        static constexpr std::uint16_t escape = 53;
        static constexpr std::uint16_t return_ = 36;
        static constexpr std::uint16_t keypadEnter = 76;
        static constexpr std::uint16_t space = 49;
        static constexpr std::uint16_t tab = 48;
        static constexpr std::uint16_t leftArrow = 123;
        static constexpr std::uint16_t rightArrow = 124;
    };

    Key key = Key::other;
    bool isDown = false;
    // Only a key-down repeats.
    bool isRepeat = false;
    bool shift = false;

    OverlayKeyEvent() = default;
    OverlayKeyEvent(Key key, bool isDown, bool isRepeat, bool shift)
        : key(key), isDown(isDown), isRepeat(isDown && isRepeat), shift(shift) {}
    static OverlayKeyEvent fromKeyCode(std::uint16_t code, bool isDown, bool isRepeat, bool shift);
    static Key keyFor(std::uint16_t code);

    bool isPress() const { return isDown && !isRepeat; }
    bool isNavigation() const { return key == Key::tab || key == Key::left || key == Key::right; }
    bool isBackward() const { return key == Key::left || (key == Key::tab && shift); }

    friend bool operator==(const OverlayKeyEvent&, const OverlayKeyEvent&) = default;
};

} // namespace brevora
