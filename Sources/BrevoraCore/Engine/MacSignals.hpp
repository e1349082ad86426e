#pragma once

#include <string>
#include <vector>

namespace brevora {

// One holder of the microphone.
struct MicCapture {
    // Names the holder: an application identifier, "pid:" and a process number, or "device:" and a device
    // identifier. It keys the engine state's microphone records.
    std::string key;
    // The holder is a known call application.
    bool isCallApp = false;

    friend bool operator==(const MicCapture&, const MicCapture&) = default;
};

// One sample of the desk: how long the user has been still, whether the screen is locked or the session switched
// away, whether a modal window is open, and who holds the microphone. It arrives with every hook event.
struct MacSignals {
    double idleSeconds = 0;
    bool screenLocked = false;
    bool onConsole = true;
    bool modalWindow = false;
    // In the order the audio system lists them.
    std::vector<MicCapture> micCaptures;

    friend bool operator==(const MacSignals&, const MacSignals&) = default;
};

} // namespace brevora
