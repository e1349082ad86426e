#include "Brevora/Services/MicDetector.hpp"

#include "Brevora/Services/AlsaCards.hpp"

namespace brevora {

MicDetector::MicDetector(RecordingStreams& streams, std::filesystem::path alsaRoot)
    : streams_(streams), alsaRoot_(std::move(alsaRoot)) {}

std::vector<MicCapture> MicDetector::captures(std::int32_t ownPID) const {
    // An empty list is still an answer: ALSA is asked only when `list()` gives nothing at all, and
    // `ownPID` plays no part there.
    if (const auto streams = streams_.list()) return MicCapture::captures(RecordingStreams::processes(*streams), ownPID);
    return MicCapture::captures(AlsaCards::devices(alsaRoot_));
}

} // namespace brevora
