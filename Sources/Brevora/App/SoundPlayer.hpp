#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace brevora {

// The completion chime: whether it may sound, and playing it. One shared player exists from process start and is
// used on the main thread only. What makes the sound is an output behind a seam; without one, nothing plays.
class SoundPlayer {
public:
    using SoundID = std::uint32_t;

    // Plays a prepared sound once, without waiting for it.
    class Output {
    public:
        virtual ~Output() = default;
        virtual void play(SoundID sound) = 0;
    };

    static SoundPlayer& shared();

    // The user's sound setting.
    bool chimeEnabled = true;
    // Whether the user is on a call right now; absent answers no.
    std::function<bool()> isOnCall;

    // The prepared chime; 0 while none is.
    SoundID done() const { return done_; }
    void setPrepared(SoundID done, std::shared_ptr<Output> output);

    // Plays the chime when sounds are on, it is prepared and no call is on; otherwise does nothing.
    void playDone();

private:
    SoundID done_ = 0;
    std::shared_ptr<Output> output_;
};

} // namespace brevora
