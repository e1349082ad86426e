#pragma once

#include <filesystem>
#include <vector>

#include "BrevoraCore/Engine/MicCapture.hpp"

namespace brevora {

// The sound cards as ALSA shows them under /proc/asound, for when no sound server answers: one device per card,
// named by the card's id; it has input when it has a capture device ("pcm*c"), output when it has a playback
// one ("pcm*p"), and runs when one of its capture substreams is running. An unreadable tree gives no cards.
struct AlsaCards {
    static std::vector<MicCapture::Device> devices(const std::filesystem::path& root = "/proc/asound");
};

} // namespace brevora
