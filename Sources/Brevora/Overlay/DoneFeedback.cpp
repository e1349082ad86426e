#include "Brevora/Overlay/DoneFeedback.hpp"

#include "Brevora/Services/SoundPlayer.hpp"

namespace brevora::DoneFeedback {

// Linux desktops offer no haptic feedback, so the chime is all there is.
void play() { SoundPlayer::shared().playDone(); }

} // namespace brevora::DoneFeedback
