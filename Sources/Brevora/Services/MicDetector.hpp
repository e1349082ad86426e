#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Brevora/Services/RecordingStreams.hpp"
#include "BrevoraCore/Engine/MicCapture.hpp"

namespace brevora {

// Who holds the microphone now: the recording processes the sound server lists, or, when no server answers,
// the recording-only sound cards ALSA shows running.
class MicDetector {
public:
    MicDetector(RecordingStreams& streams, std::filesystem::path alsaRoot = "/proc/asound");
    std::vector<MicCapture> captures(std::int32_t ownPID) const;

private:
    RecordingStreams& streams_;
    std::filesystem::path alsaRoot_;
};

} // namespace brevora
