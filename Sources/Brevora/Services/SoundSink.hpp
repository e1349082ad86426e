#pragma once

#include <cstdint>
#include <filesystem>

namespace brevora {

// The desktop's sound service as the completion chime needs it: a sound file registered once, then played by
// its id as often as asked, without waiting for it.
class SoundSink {
public:
    using SoundID = std::uint32_t;

    virtual ~SoundSink() = default;
    // 0 when the service refuses the file.
    virtual SoundID registerFile(const std::filesystem::path& file) = 0;
    virtual void play(SoundID sound) = 0;
};

} // namespace brevora
