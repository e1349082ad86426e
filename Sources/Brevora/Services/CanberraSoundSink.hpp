#pragma once

#include <string>
#include <vector>

#include "Brevora/Services/SoundSink.hpp"

struct ca_context;

namespace brevora {

// The desktop's event sounds through libcanberra. A registered file is cached in the sound server where the
// backend can (PulseAudio's sample cache); elsewhere it is read again at each play, by name. The context
// opens at the first registration; a context that does not open refuses every file. Main thread only.
class CanberraSoundSink final : public SoundSink {
public:
    CanberraSoundSink() = default;
    ~CanberraSoundSink() override;
    CanberraSoundSink(const CanberraSoundSink&) = delete;
    CanberraSoundSink& operator=(const CanberraSoundSink&) = delete;

    SoundID registerFile(const std::filesystem::path& file) override;
    void play(SoundID sound) override;

private:
    struct Sound {
        std::string event;
        std::string file;
    };

    bool open();

    ca_context* context_ = nullptr;
    // The sound of id n is at n - 1.
    std::vector<Sound> sounds_;
};

} // namespace brevora
