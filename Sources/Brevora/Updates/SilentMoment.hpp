#pragma once

#include "BrevoraCore/Engine/MacSignals.hpp"
#include "BrevoraCore/Window/UpdateHolds.hpp"

namespace brevora {

// One look at the user's desk for the silent-update policy: the desk without its microphone, what holds updates
// back and whether one of the application's windows is open.
struct SilentMoment {
    MacSignals desk;
    UpdateHolds holds;
    bool windowOpen = false;

    friend bool operator==(const SilentMoment&, const SilentMoment&) = default;
};

} // namespace brevora
