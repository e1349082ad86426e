#pragma once

#include <vector>

#include "BrevoraCore/Engine/MicCapture.hpp"

namespace brevora {

// One sample of the desk: how long the user has been still, whether the screen is locked or the session switched
// away, whether a modal window is open, and who holds the microphone. It arrives with every hook event.
struct MacSignals {
    double idleSeconds = 0;
    bool screenLocked = false;
    bool onConsole = true;
    bool modalWindow = false;
    // In the order the sound system lists them.
    std::vector<MicCapture> micCaptures;

    // The neutral sample, for the events that need no live one.
    static const MacSignals atTheDesk;

    friend bool operator==(const MacSignals&, const MacSignals&) = default;
};

inline const MacSignals MacSignals::atTheDesk{};

} // namespace brevora
