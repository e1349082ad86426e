/*
 * Holds the chime's id and output, replaced together, and asks about a call last, once the setting
 * and a prepared sound allow playing.
 */
#include "Brevora/App/SoundPlayer.hpp"

#include <utility>

namespace brevora {

SoundPlayer& SoundPlayer::shared() {
    static SoundPlayer player;
    return player;
}

void SoundPlayer::setPrepared(SoundID done, std::shared_ptr<Output> output) {
    done_ = done;
    output_ = std::move(output);
}

void SoundPlayer::playDone() {
    if (!chimeEnabled || done_ == 0 || !output_) return;
    if (isOnCall && isOnCall()) return;
    output_->play(done_);
}

} // namespace brevora
