/*
 * Checks how Qt key events become the overlay's own. KeyCodeAdapter::code maps a Qt key to a
 * numeric code, OverlayKeyEvent::keyFor maps a code to a key of the overlay, and overlayEvent
 * yields the whole event with its direction, repeat and Shift.
 */
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "Brevora/Overlay/KeyCodeAdapter.hpp"

using namespace brevora;

TEST(KeyCodeAdapter, QtKeysBecomeTheCodesTheKeyHandlersKnow) {
    // Tab and Backtab share code 48, so the code alone cannot tell forward from backward; the
    // Shift flag must. Return and keypad Enter keep separate codes.
    const std::pair<int, std::uint16_t> table[] = {
        {Qt::Key_Escape, 53}, {Qt::Key_Return, 36}, {Qt::Key_Enter, 76},     {Qt::Key_Space, 49},
        {Qt::Key_Tab, 48},    {Qt::Key_Backtab, 48}, {Qt::Key_Left, 123},    {Qt::Key_Right, 124},
        {Qt::Key_Down, 125},  {Qt::Key_Up, 126},     {Qt::Key_PageUp, 116}, {Qt::Key_PageDown, 121},
        {Qt::Key_A, KeyCodeAdapter::unknown}, {Qt::Key_Shift, KeyCodeAdapter::unknown},
        {Qt::Key_Home, KeyCodeAdapter::unknown},
    };
    for (const auto& [key, code] : table) EXPECT_EQ(KeyCodeAdapter::code(key), code) << Qt::Key(key);
    // The unknown code reaches no key of the overlay.
    EXPECT_EQ(OverlayKeyEvent::keyFor(KeyCodeAdapter::unknown), OverlayKeyEvent::Key::other);
}

TEST(KeyCodeAdapter, AnEventKeepsItsDirectionRepeatAndShift) {
    using Key = OverlayKeyEvent::Key;
    struct Case {
        const char* name;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        // Its values in the table are, in order, the key, whether it went down, whether it
        // repeats, and Shift.
        OverlayKeyEvent expected;
    };
    const Case cases[] = {
        {"Shift-Tab arrives as Backtab, even without the modifier", QEvent::KeyPress, Qt::Key_Backtab, Qt::NoModifier,
         false, {Key::tab, true, false, true}},
        {"Tab with Shift held", QEvent::KeyPress, Qt::Key_Tab, Qt::ShiftModifier, false, {Key::tab, true, false, true}},
        {"keypad Enter activates", QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, false,
         {Key::activate, true, false, false}},
        {"a repeated press", QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, true, {Key::escape, true, true, false}},
        {"a release never repeats", QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, true,
         {Key::escape, false, false, false}},
    };
    for (const auto& c : cases) {
        // The release case passes autoRepeat as true and still expects no repeat, so the flag
        // counts only for presses.
        const QKeyEvent event(c.type, c.key, c.modifiers, QString(), c.autoRepeat);
        EXPECT_EQ(KeyCodeAdapter::overlayEvent(event), c.expected) << c.name;
    }
}
