#include "BrevoraCore/Session/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "BrevoraCore/Support/Error.hpp"

// Built with -ffp-contract=off (Sources/BrevoraCore/CMakeLists.txt): a fused multiply-add would change the
// chime's bytes from one target to another.

namespace brevora::Synth {

namespace {

// Samples of a time, truncated toward zero, refused when no integer holds them.
std::int64_t samples(double seconds, const char* what) {
    const double count = seconds * sampleRate;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(count) || count >= limit || count < -limit)
        throw Error(std::string("The sound's ") + what + " is not a whole number of samples");
    return static_cast<std::int64_t>(count);
}

// The room's comb: the delayed output, smoothed by a one-pole low-pass, is fed back onto the dry input.
std::vector<double> comb(const std::vector<double>& x, double delay, double feedback) {
    const auto d = static_cast<std::size_t>(delay * sampleRate);
    std::vector<double> y(x.size());
    double smoothed = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double delayed = i >= d ? y[i - d] : 0;
        smoothed = smoothed + (delayed - smoothed) * 0.35;
        y[i] = feedback * smoothed + x[i];
    }
    return y;
}

void addRoom(std::vector<double>& left, std::vector<double>& right, double wet) {
    const auto l1 = comb(left, 0.029, 0.42);
    const auto l2 = comb(left, 0.041, 0.36);
    const auto r1 = comb(right, 0.033, 0.42);
    const auto r2 = comb(right, 0.047, 0.36);
    // Each comb carries the dry signal once; only the fed-back part is mixed in.
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = left[i] + (l1[i] + l2[i] - 2 * left[i]) * wet * 0.5;
        right[i] = right[i] + (r1[i] + r2[i] - 2 * right[i]) * wet * 0.5;
    }
}

void addNote(const Note& note, std::int64_t start, std::vector<double>& left, std::vector<double>& right) {
    const auto n = static_cast<std::int64_t>(left.size());
    const std::int64_t offset = std::max<std::int64_t>(0, start);
    // Equal power: a centred note sends 0.7071 of its gain to each side.
    const double theta = (note.pan + 1) * std::numbers::pi * 0.25;
    const double gainLeft = std::cos(theta) * note.gain;
    const double gainRight = std::sin(theta) * note.gain;
    for (const Partial& partial : note.partials) {
        const double frequency = partial.ratio * note.frequency;
        if (frequency >= sampleRate / 2) continue;
        const double step = frequency * 2 * std::numbers::pi / sampleRate;
        const double tau = note.decay / partial.decayScale / 6.9;
        for (std::int64_t k = 0; offset + k < n; ++k) {
            const double t = static_cast<double>(k) / sampleRate;
            const double attack =
                note.attack > 0 && t < note.attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / note.attack) : 1;
            const double envelope = std::exp(-t / tau) * attack;
            // Inaudible from here on: the short-lived upper partials cost little.
            if (envelope < 0.00001 && t > note.attack) break;
            const double v = std::sin(static_cast<double>(k) * step) * (envelope * partial.gain);
            const auto i = static_cast<std::size_t>(offset + k);
            left[i] += gainLeft * v;
            right[i] += gainRight * v;
        }
    }
}

void putLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Truncated, never rounded, so that the range stays symmetric: −32,768 never occurs.
std::int16_t pcm16(float x) {
    if (!(x < 1.0f)) return 32767;
    return static_cast<std::int16_t>(std::trunc(std::max(x, -1.0f) * 32767.0f));
}

constexpr std::int64_t headerSize = 44;

} // namespace

Channels render(const Sound& sound) {
    if (sound.length < 0) throw Error("The sound's length is negative");
    const std::int64_t n = samples(sound.length, "length");
    if (n > (std::int64_t{std::numeric_limits<std::uint32_t>::max()} - (headerSize - 8)) / 4)
        throw Error("The sound is too long for a WAV file");
    std::vector<std::int64_t> starts;
    for (const Note& note : sound.notes) {
        starts.push_back(samples(note.start, "note start"));
        if (starts.back() > n) throw Error("A note of the sound starts after its end");
    }

    std::vector<double> left(static_cast<std::size_t>(n));
    std::vector<double> right(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < sound.notes.size(); ++i) addNote(sound.notes[i], starts[i], left, right);
    if (sound.room > 0) addRoom(left, right, sound.room);

    // A linear 15 ms fade that ends on an exact 0.
    const std::int64_t m = std::min<std::int64_t>(n, 720);
    for (std::int64_t i = 0; i < m; ++i) {
        const double fade = static_cast<double>(i) / static_cast<double>(m);
        const auto at = static_cast<std::size_t>(n - 1 - i);
        left[at] *= fade;
        right[at] *= fade;
    }

    // One scale for both channels keeps the stereo balance.
    double loudest = 0;
    for (std::size_t i = 0; i < left.size(); ++i) loudest = std::max({loudest, std::abs(left[i]), std::abs(right[i])});
    const double scale = loudest > 0 ? std::pow(10.0, sound.peak / 20) / loudest : 0;
    Channels channels;
    channels.left.reserve(left.size());
    channels.right.reserve(right.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        channels.left.push_back(static_cast<float>(left[i] * scale));
        channels.right.push_back(static_cast<float>(right[i] * scale));
    }
    return channels;
}

std::vector<std::uint8_t> wav(const Sound& sound) {
    const Channels channels = render(sound);
    const auto frames = static_cast<std::uint32_t>(channels.left.size());
    std::vector<std::uint8_t> bytes;
    bytes.reserve(headerSize + 4 * std::size_t{frames});
    const auto tag = [&](const char* fourCC) { bytes.insert(bytes.end(), fourCC, fourCC + 4); };
    tag("RIFF");
    putLE(bytes, 36 + 4 * frames, 4);
    tag("WAVE");
    tag("fmt ");
    putLE(bytes, 16, 4);     // format chunk size
    putLE(bytes, 1, 2);      // integer PCM
    putLE(bytes, 2, 2);      // channels
    putLE(bytes, 48000, 4);  // samples per second
    putLE(bytes, 192000, 4); // bytes per second
    putLE(bytes, 4, 2);      // bytes per frame
    putLE(bytes, 16, 2);     // bits per sample
    tag("data");
    putLE(bytes, 4 * frames, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        putLE(bytes, static_cast<std::uint16_t>(pcm16(channels.left[i])), 2);
        putLE(bytes, static_cast<std::uint16_t>(pcm16(channels.right[i])), 2);
    }
    return bytes;
}

} // namespace brevora::Synth
