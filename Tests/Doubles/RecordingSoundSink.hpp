#pragma once

#include <filesystem>
#include <vector>

#include "Brevora/Services/SoundSink.hpp"

namespace brevora {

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
