#pragma once

#include <vector>

#include "BrevoraCore/Engine/MacSignals.hpp"

namespace brevora {

// Reads the desk afresh at every call; nothing is kept between samples. Main thread only: each call answers
// within a bounded time even when a service hangs.
class MacSignalsReader {
public:
    virtual ~MacSignalsReader() = default;

    // The whole sample, for a prompt submission.
    MacSignals sample() {
        auto desk = sampleWithoutMicrophone();
        desk.micCaptures = micCaptures();
        return desk;
    }
    // Session, idle time and modal window, for the silent-update check, which never asks the sound server.
    virtual MacSignals sampleWithoutMicrophone() = 0;
    // Who holds the microphone, for the on-call test before the completion chime.
    virtual std::vector<MicCapture> micCaptures() = 0;
};

} // namespace brevora
