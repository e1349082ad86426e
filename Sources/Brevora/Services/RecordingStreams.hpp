#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Engine/MicCapture.hpp"

namespace brevora {

// One recording stream as the sound server lists it (a source output, in PulseAudio's words; PipeWire answers
// through its PulseAudio server).
struct RecordingStream {
    // The stream's property list.
    std::map<std::string, std::string> properties;
    // Paused by its application.
    bool corked = false;
    // It records what an output plays (a monitor source), not a microphone.
    bool fromMonitor = false;

    friend bool operator==(const RecordingStream&, const RecordingStream&) = default;
};

// The sound server's recording streams, asked afresh at every call.
class RecordingStreams {
public:
    virtual ~RecordingStreams() = default;
    // Absent when no server answers in time.
    virtual std::optional<std::vector<RecordingStream>> list() = 0;

    // The processes behind the streams, in list order. A monitor's stream is left out, and so is a stream whose
    // process cannot be told. The application is named by its portal identifier, else its own, else its
    // program's name.
    static std::vector<MicCapture::Process> processes(const std::vector<RecordingStream>& streams);
};

} // namespace brevora
