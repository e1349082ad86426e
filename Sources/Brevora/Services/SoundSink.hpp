#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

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

// A sink that keeps what it was asked: each accepted file gets the next id from 1, unless `refuses`.
class RecordingSoundSink final : public SoundSink {
public:
    bool refuses = false;
    std::vector<std::filesystem::path> registered;
    std::vector<SoundID> played;

    SoundID registerFile(const std::filesystem::path& file) override {
        if (refuses) return 0;
        registered.push_back(file);
        return static_cast<SoundID>(registered.size());
    }
    void play(SoundID sound) override { played.push_back(sound); }
};

} // namespace brevora
