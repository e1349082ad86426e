#pragma once

#include <memory>

#include "Brevora/Services/RecordingStreams.hpp"

namespace brevora {

// The recording streams of the PulseAudio server, or of PipeWire's PulseAudio server. One connection is kept,
// made on first use and made again after a failure; the lists are asked afresh at every call, each within the
// desk's call limit. Never starts a server.
class PulseRecordingStreams final : public RecordingStreams {
public:
    PulseRecordingStreams();
    ~PulseRecordingStreams() override;
    PulseRecordingStreams(const PulseRecordingStreams&) = delete;
    PulseRecordingStreams& operator=(const PulseRecordingStreams&) = delete;

    std::optional<std::vector<RecordingStream>> list() override;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace brevora
