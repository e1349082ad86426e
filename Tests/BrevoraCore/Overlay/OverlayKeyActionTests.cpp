/*
 * Checks how a key event and the state of the overlay together decide one action. The first test
 * runs seven sample keys through each listed context three times: as a first press, as a repeat
 * and as a release. The second checks the event type on its own: how key codes are mapped, when
 * the repeat flag is kept, and what counts as a press, as navigation and as backward.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Overlay/OverlayKeyAction.hpp"

namespace brevora {
namespace {

using Key = OverlayKeyEvent::Key;
using Context = OverlayKeyContext;
using A = OverlayKeyAction;

// The keys in table order: Esc, an activation key, Tab, Shift-Tab, Left, Right, any other key.
const std::vector<OverlayKeyEvent> keys(bool isDown, bool isRepeat) {
    // The order is tied to the columns of the table below and to the check for index 0 as Esc. The
    // last flag is Shift, set only in the fourth entry.
    return {{Key::escape, isDown, isRepeat, false}, {Key::activate, isDown, isRepeat, false},
            {Key::tab, isDown, isRepeat, false},    {Key::tab, isDown, isRepeat, true},
            {Key::left, isDown, isRepeat, false},   {Key::right, isDown, isRepeat, false},
            {Key::other, isDown, isRepeat, false}};
}

TEST(OverlayKeyAction, EveryKeyInEveryContext) {
    struct Row {
        const char* name;
        Context context;
        // One action for each entry of keys(), in that order. It needs seven, because the loop
        // indexes it unchecked.
        std::vector<A> down;
        // Whether releasing Esc means something here. That holds only in an exercise without a
        // self-running hold; with one, Esc still gives escDown but its release is ignored.
        bool escUp;
    };
    const A start = A::startFocus, next = A::focusNext, previous = A::focusPrevious, cancel = A::cancelSelfRunningHold;
    // The flags are focus and self-running hold for exercise, focus and navigated for reasons, and
    // focus for feedback. Among the reasons, focus alone is not enough to activate: the row must
    // have been navigated too. Without a focus, Tab and the arrows all start one, whatever their
    // direction.
    const std::vector<Row> rows{
        {"exercise", Context::exercise(false, false),
         {A::escDown, A::activate, start, start, start, start, A::ignore}, true},
        {"exercise with a focus", Context::exercise(true, false),
         {A::escDown, A::activate, next, previous, previous, next, A::ignore}, true},
        {"exercise with a self-running hold", Context::exercise(false, true),
         {A::escDown, cancel, cancel, cancel, cancel, cancel, cancel}, false},
        {"exercise with a focus and a self-running hold", Context::exercise(true, true),
         {A::escDown, cancel, cancel, cancel, cancel, cancel, cancel}, false},
        {"reasons", Context::reasons(false, false),
         {A::closeRowAndHold, A::ignore, start, start, start, start, A::ignore}, false},
        {"reasons focused", Context::reasons(true, false),
         {A::closeRowAndHold, A::ignore, next, previous, previous, next, A::ignore}, false},
        {"reasons focused and navigated", Context::reasons(true, true),
         {A::closeRowAndHold, A::activate, next, previous, previous, next, A::ignore}, false},
        {"feedback", Context::feedback(false), {A::exit, A::exit, start, start, start, start, A::exit}, false},
        {"feedback focused", Context::feedback(true),
         {A::exit, A::activate, next, previous, previous, next, A::exit}, false},
        {"type-ahead guard", Context::typeAheadGuard(), std::vector(7, A::ignore), false},
        {"leaving", Context::leaving(), std::vector(7, A::exit), false},
        {"ended", Context::ended(), std::vector(7, A::ignore), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (std::size_t i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(overlayKeyAction(keys(true, false)[i], row.context), row.down[i]);
            // A held key repeats, and must act only once: repeats are ignored even while leaving,
            // where any first press exits.
            EXPECT_EQ(overlayKeyAction(keys(true, true)[i], row.context), A::ignore);
            const A up = i == 0 && row.escUp ? A::escUp : A::ignore;
            EXPECT_EQ(overlayKeyAction(keys(false, false)[i], row.context), up);
        }
    }
}

TEST(OverlayKeyEvent, KeyCodesAndRepeats) {
    // Three codes share `activate`. A code without a key of its own falls back to `other`,
    // including both ends of the 16-bit range.
    const std::vector<std::pair<std::uint16_t, Key>> codes{
        {53, Key::escape}, {36, Key::activate}, {76, Key::activate}, {49, Key::activate}, {48, Key::tab},
        {123, Key::left},  {124, Key::right},   {0, Key::other},     {126, Key::other},   {65535, Key::other},
    };
    for (const auto& [code, key] : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(OverlayKeyEvent::fromKeyCode(code, true, false, false), (OverlayKeyEvent{key, true, false, false}));
    }
    // Only a key-down repeats.
    EXPECT_TRUE(OverlayKeyEvent::fromKeyCode(123, true, true, false).isRepeat);
    EXPECT_FALSE(OverlayKeyEvent::fromKeyCode(123, false, true, false).isRepeat);
    // The constructor drops the flag on a release too, so an event built directly obeys the same
    // rule as one from a key code.
    EXPECT_FALSE(OverlayKeyEvent(Key::left, false, true, false).isRepeat);

    const OverlayKeyEvent shiftTab{Key::tab, true, false, true};
    EXPECT_TRUE(shiftTab.isPress());
    EXPECT_TRUE(shiftTab.isNavigation());
    EXPECT_TRUE(shiftTab.isBackward());
    // A repeat is a key-down but not a press.
    EXPECT_FALSE(OverlayKeyEvent(Key::tab, true, true, false).isPress());
    // Shift turns only Tab round: Right stays forward with it, and Left is backward without it.
    EXPECT_FALSE(OverlayKeyEvent(Key::right, true, false, true).isBackward());
    EXPECT_TRUE(OverlayKeyEvent(Key::left, true, false, false).isBackward());
    EXPECT_FALSE(OverlayKeyEvent(Key::escape, true, false, false).isNavigation());
}

} // namespace
} // namespace brevora
