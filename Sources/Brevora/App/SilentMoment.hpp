#pragma once

#include "BrevoraCore/Engine/MacSignals.hpp"

namespace brevora {

// What keeps a silent update from installing: an exercise on screen, or onboarding not yet done.
struct UpdateHolds {
    bool exerciseOnScreen = false;
    bool onboarding = false;

    friend bool operator==(const UpdateHolds&, const UpdateHolds&) = default;
};

// One look at the user's desk for the silent-update policy: the desk without its microphone, what holds updates
// back and whether one of the application's windows is open.
struct SilentMoment {
    MacSignals signals;
    UpdateHolds holds;
    bool windowOpen = false;

    friend bool operator==(const SilentMoment&, const SilentMoment&) = default;
};

} // namespace brevora
