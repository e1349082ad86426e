#pragma once

#include "BrevoraCore/Overlay/OverlayKeyContext.hpp"
#include "BrevoraCore/Overlay/OverlayKeyEvent.hpp"

namespace brevora {

// What a key does to the session on screen.
enum class OverlayKeyAction {
    ignore,
    escDown,
    escUp,
    activate,
    startFocus,
    focusNext,
    focusPrevious,
    closeRowAndHold,
    cancelSelfRunningHold,
    exit,
};

// The action of a key in a context. Repeats never act, so a held key moves the focus once; key-ups only let go
// of a held Esc.
OverlayKeyAction overlayKeyAction(const OverlayKeyEvent& event, const OverlayKeyContext& context);

} // namespace brevora
