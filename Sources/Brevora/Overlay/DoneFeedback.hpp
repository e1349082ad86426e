#pragma once

namespace brevora::DoneFeedback {

// What the user hears when an exercise is done: the chime of the shared sound player, when it may sound.
// Main thread only.
void play();

} // namespace brevora::DoneFeedback
