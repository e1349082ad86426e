#include "BrevoraCore/Session/Sounds.hpp"

namespace brevora::Sounds {

const Synth::Sound& done() {
    // The two notes differ only in their third partial, a touch quieter on the longer-ringing D6.
    static const Synth::Sound chime{
        .notes = {{.start = 0, .frequency = 783.99,
                   .partials = {{1.0, 1.0, 1.0}, {2.0, 0.2, 1.6}, {2.756, 0.1, 4.0}},
                   .attack = 0.003, .decay = 0.22, .gain = 0.71, .pan = 0},
                  {.start = doneSecondNote, .frequency = 1174.66,
                   .partials = {{1.0, 1.0, 1.0}, {2.0, 0.2, 1.6}, {2.756, 0.07, 4.0}},
                   .attack = 0.003, .decay = 0.65, .gain = 1.0, .pan = 0}},
        .length = 0.82,
        .peak = -17,
        .room = 0.06,
    };
    return chime;
}

} // namespace brevora::Sounds
