#pragma once

#include "BrevoraCore/Session/Synth.hpp"

namespace brevora::Sounds {

// Where the chime's second note begins, in seconds.
inline constexpr double doneSecondNote = 0.11;

// The completion chime: G5 then D6, both centred, with a touch of room.
const Synth::Sound& done();

} // namespace brevora::Sounds
