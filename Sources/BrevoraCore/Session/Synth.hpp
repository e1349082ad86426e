#pragma once

#include <cstdint>
#include <vector>

namespace brevora::Synth {

// A small additive synthesiser: bell-like notes of decaying sine partials in a stereo field, a light comb-filter
// room, a short fade-out and peak normalisation. The same sound always gives the same bytes.

inline constexpr double sampleRate = 48000;

// One sine component of a note.
struct Partial {
    double ratio = 1;      // of the note's frequency
    double gain = 1;       // relative to the note
    double decayScale = 1; // the partial decays this many times faster than the note
};

struct Note {
    double start = 0;     // seconds into the sound
    double frequency = 0; // hertz
    std::vector<Partial> partials{};
    double attack = 0;    // raised-cosine fade-in; none at 0 or less
    double decay = 1;     // seconds in which a partial of decay scale 1 falls by 60 dB
    double gain = 1;
    double pan = 0;       // −1 left … +1 right
};

struct Sound {
    std::vector<Note> notes{};
    double length = 0; // seconds; the sound is cut here
    double peak = 0;   // dBFS of the loudest sample after normalisation
    double room = 0;   // comb-filter amount; none at 0 or less
};

struct Channels {
    std::vector<float> left{};
    std::vector<float> right{};
};

// Both channels hold length × 48,000 samples, truncated. Throws `Error` rather than convert a number of samples
// that is not finite or does not fit an integer (of the length or a note's start), for a negative length, a note
// that starts after the end, or a sound whose WAV file would not fit its 32-bit size fields.
Channels render(const Sound& sound);
// A complete 16-bit stereo PCM WAV file of the rendered sound.
std::vector<std::uint8_t> wav(const Sound& sound);

} // namespace brevora::Synth
