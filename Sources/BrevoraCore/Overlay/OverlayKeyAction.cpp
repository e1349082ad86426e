#include "BrevoraCore/Overlay/OverlayKeyAction.hpp"

namespace brevora {

namespace {

using Key = OverlayKeyEvent::Key;
using Kind = OverlayKeyContext::Kind;

// Tab, Shift-Tab and the arrows, once a focus is set.
OverlayKeyAction step(const OverlayKeyEvent& event) {
    return event.isBackward() ? OverlayKeyAction::focusPrevious : OverlayKeyAction::focusNext;
}

} // namespace

OverlayKeyAction overlayKeyAction(const OverlayKeyEvent& event, const OverlayKeyContext& context) {
    if (event.isRepeat) return OverlayKeyAction::ignore;
    if (!event.isDown) {
        const bool keyHold = context.kind == Kind::exercise && !context.selfRunningHold;
        return event.key == Key::escape && keyHold ? OverlayKeyAction::escUp : OverlayKeyAction::ignore;
    }
    switch (context.kind) {
    case Kind::exercise:
        if (event.key == Key::escape) return OverlayKeyAction::escDown;
        // Any other key gives up a hold that runs by itself.
        if (context.selfRunningHold) return OverlayKeyAction::cancelSelfRunningHold;
        if (event.key == Key::activate) return OverlayKeyAction::activate;
        if (!event.isNavigation()) return OverlayKeyAction::ignore;
        return context.explicitFocus ? step(event) : OverlayKeyAction::startFocus;
    case Kind::reasons:
        if (event.key == Key::escape) return OverlayKeyAction::closeRowAndHold;
        // Only after a move through the row, so a doubled or held Return cannot pick the first reason.
        if (event.key == Key::activate)
            return context.focused && context.navigated ? OverlayKeyAction::activate : OverlayKeyAction::ignore;
        if (!event.isNavigation()) return OverlayKeyAction::ignore;
        return context.focused ? step(event) : OverlayKeyAction::startFocus;
    case Kind::feedback:
        if (event.isNavigation()) return context.focused ? step(event) : OverlayKeyAction::startFocus;
        if (event.key == Key::activate && context.focused) return OverlayKeyAction::activate;
        return OverlayKeyAction::exit;
    case Kind::leaving: return OverlayKeyAction::exit;
    case Kind::typeAheadGuard:
    case Kind::ended: return OverlayKeyAction::ignore;
    }
    return OverlayKeyAction::ignore;
}

} // namespace brevora
