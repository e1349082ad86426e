#pragma once

#include <optional>
#include <vector>

#include "Brevora/Services/RecordingStreams.hpp"

namespace brevora {

// A server that gives what a test staged; absent stands for no server.
class FixedRecordingStreams final : public RecordingStreams {
public:
    std::optional<std::vector<RecordingStream>> staged;
    std::optional<std::vector<RecordingStream>> list() override { return staged; }
};

} // namespace brevora
