#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Session/Sounds.hpp"
#include "BrevoraCore/Session/Synth.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t u32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}
std::uint16_t u16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::string tag(const Bytes& bytes, std::size_t at) {
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
}
// The left (channel 0) or right (channel 1) sample of a frame.
std::int16_t sample(const Bytes& bytes, std::size_t frame, int channel) {
    return static_cast<std::int16_t>(u16(bytes, 44 + 4 * frame + 2 * static_cast<std::size_t>(channel)));
}

Synth::Note note(double frequency, double pan = 0, std::vector<Synth::Partial> partials = {{1, 1, 1}}) {
    return {.start = 0, .frequency = frequency, .partials = std::move(partials), .attack = 0.003, .decay = 0.5,
            .gain = 1, .pan = pan};
}

// Tests/Fixtures/Session/done.wav was written by a separate transcription of the chime's description (doubles,
// libm, a float only at the end) and has SHA-256 6a27190d4f47ba494ac41f436c60b1e5ccf7b6335c119e365dcb5abce9d15925.
// After a deliberate change of the chime, run this test with BREVORA_REGENERATE_GOLDEN=1 to rewrite the file, and
// check it against such a transcription before checking it in.
TEST(Synth, TheChimeMatchesItsGoldenFile) {
    const Bytes bytes = Synth::wav(Sounds::done());
    const auto path = testing::fixturePath("Session/done.wav");
    const char* regenerate = std::getenv("BREVORA_REGENERATE_GOLDEN");
    if (regenerate && std::string(regenerate) == "1") {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "missing golden file";
    const Bytes golden{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), golden.size());
    const auto [mine, theirs] = std::mismatch(bytes.begin(), bytes.end(), golden.begin());
    if (mine != bytes.end()) {
        const auto at = static_cast<std::size_t>(mine - bytes.begin());
        if (at < 44) FAIL() << "the header differs at byte " << at;
        const std::size_t frame = (at - 44) / 4;
        FAIL() << "frame " << frame << " is (" << sample(bytes, frame, 0) << ", " << sample(bytes, frame, 1)
               << "), the golden file has (" << sample(golden, frame, 0) << ", " << sample(golden, frame, 1) << ")";
    }
    EXPECT_EQ(Synth::wav(Sounds::done()), bytes) << "a second render differs";
}

TEST(Synth, TheChimeHasTheDocumentedShape) {
    const Bytes bytes = Synth::wav(Sounds::done());
    ASSERT_EQ(bytes.size(), 157'484u);
    EXPECT_EQ(tag(bytes, 0), "RIFF");
    EXPECT_EQ(u32(bytes, 4), 157'476u);
    EXPECT_EQ(tag(bytes, 8), "WAVE");
    EXPECT_EQ(tag(bytes, 12), "fmt ");
    EXPECT_EQ(u32(bytes, 16), 16u);
    EXPECT_EQ(u16(bytes, 20), 1u);
    EXPECT_EQ(u16(bytes, 22), 2u);
    EXPECT_EQ(u32(bytes, 24), 48'000u);
    EXPECT_EQ(u32(bytes, 28), 192'000u);
    EXPECT_EQ(u16(bytes, 32), 4u);
    EXPECT_EQ(u16(bytes, 34), 16u);
    EXPECT_EQ(tag(bytes, 36), "data");
    EXPECT_EQ(u32(bytes, 40), 157'440u);

    const std::size_t frames = 39'360;
    int loudest = 0;
    for (std::size_t i = 0; i < frames; ++i)
        loudest = std::max({loudest, std::abs(int{sample(bytes, i, 0)}), std::abs(int{sample(bytes, i, 1)})});
    EXPECT_EQ(loudest, 4'628);
    // Transcribed independently from the sound's description.
    const std::int16_t early[][2] = {{-1245, -1245}, {-1476, -1476}, {-1705, -1705}, {-1925, -1925}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sample(bytes, 100 + i, 0), early[i][0]) << "frame " << 100 + i;
        EXPECT_EQ(sample(bytes, 100 + i, 1), early[i][1]) << "frame " << 100 + i;
    }

    // The last 720 samples are the rendered ones times i/720, ending on an exact 0.
    const auto channels = Synth::render(Sounds::done());
    ASSERT_EQ(channels.left.size(), frames);
    EXPECT_EQ(channels.left.back(), 0.0f);
    EXPECT_EQ(channels.right.back(), 0.0f);
    EXPECT_EQ(sample(bytes, frames - 1, 0), 0);
    float peak = 0;
    for (std::size_t i = 0; i < frames; ++i)
        peak = std::max({peak, std::abs(channels.left[i]), std::abs(channels.right[i])});
    EXPECT_FLOAT_EQ(peak, static_cast<float>(std::pow(10.0, -17.0 / 20)));
}

TEST(Synth, TheFadeOutFallsLinearlyOverTheLast720Samples) {
    // A steady, undecaying tone makes the fade visible on its own.
    const Synth::Sound tone{.notes = {{.start = 0, .frequency = 6000, .partials = {{1, 1, 1}}, .attack = 0,
                                       .decay = 1e9, .gain = 1, .pan = -1}},
                            .length = 0.1, .peak = 0, .room = 0};
    const auto channels = Synth::render(tone);
    const std::size_t n = channels.left.size();
    ASSERT_EQ(n, 4800u);
    const Synth::Sound unfaded{tone.notes, 1.0, 0, 0};
    const auto steady = Synth::render(unfaded);
    // Both renders peak at 1 on a sample of the tone's period before the fade, so their scales agree.
    for (std::size_t i = 0; i < 720; ++i) {
        const std::size_t at = n - 1 - i;
        EXPECT_NEAR(channels.left[at], steady.left[at] * static_cast<float>(i) / 720, 1e-6) << "sample " << at;
    }
    EXPECT_EQ(channels.left[n - 721], steady.left[n - 721]);
}

TEST(Synth, EdgeSoundsRenderAsDescribed) {
    const Bytes empty = Synth::wav({.notes = {note(440)}, .length = 0, .peak = -6, .room = 0.06});
    ASSERT_EQ(empty.size(), 44u);
    EXPECT_EQ(u32(empty, 4), 36u);
    EXPECT_EQ(u32(empty, 40), 0u);

    const auto silence = Synth::render({.notes = {}, .length = 0.01, .peak = -6, .room = 0.06});
    EXPECT_EQ(silence.left, std::vector<float>(480, 0.0f));
    EXPECT_EQ(silence.right, std::vector<float>(480, 0.0f));

    // At half the sample rate or above a partial adds nothing; just below it is heard.
    const auto nyquist = Synth::render({.notes = {note(12'000, 0, {{2, 1, 1}})}, .length = 0.01, .peak = -6});
    EXPECT_EQ(nyquist.left, std::vector<float>(480, 0.0f));
    const auto below = Synth::render({.notes = {note(11'999, 0, {{2, 1, 1}})}, .length = 0.01, .peak = -6});
    EXPECT_NE(below.left, std::vector<float>(480, 0.0f));

    // Hard left without a room leaves the right channel silent; hard right leaves the left all but silent.
    const auto left = Synth::render({.notes = {note(440, -1)}, .length = 0.05, .peak = -3});
    EXPECT_EQ(left.right, std::vector<float>(2400, 0.0f));
    const auto right = Synth::render({.notes = {note(440, 1)}, .length = 0.05, .peak = -3});
    for (std::size_t i = 0; i < right.left.size(); ++i) ASSERT_LT(std::abs(right.left[i]), 1e-7f) << i;
    // The room's different delays set the two channels of a centred chime slightly apart.
    const auto chime = Synth::render(Sounds::done());
    EXPECT_NE(chime.left, chime.right);
}

TEST(Synth, NotesStartOnTheirSampleAndNeverBeforeTheSound) {
    // A note at 0.01 s starts at sample 480; a negative start begins at the first sample with its envelope at 0.
    auto late = note(1000);
    late.start = 0.01;
    const auto channels = Synth::render({.notes = {late}, .length = 0.02, .peak = -6});
    EXPECT_EQ(std::count(channels.left.begin(), channels.left.begin() + 481, 0.0f), 481);
    EXPECT_NE(channels.left[481], 0.0f);

    auto early = note(1000);
    early.start = -5;
    EXPECT_EQ(Synth::render({.notes = {early}, .length = 0.02, .peak = -6}).left,
              Synth::render({.notes = {note(1000)}, .length = 0.02, .peak = -6}).left);
    // Starting exactly at the end adds nothing.
    late.start = 0.02;
    EXPECT_EQ(Synth::render({.notes = {late}, .length = 0.02, .peak = -6}).left, std::vector<float>(960, 0.0f));
}

TEST(Synth, FullScaleSamplesStaySymmetric) {
    // A peak of +6 dB drives samples past full scale in both directions.
    const Bytes loud = Synth::wav({.notes = {note(1000)}, .length = 0.01, .peak = 6});
    int high = 0;
    int low = 0;
    for (std::size_t i = 0; i < 480; ++i) {
        high = std::max(high, int{sample(loud, i, 0)});
        low = std::min(low, int{sample(loud, i, 0)});
    }
    EXPECT_EQ(high, 32'767);
    EXPECT_EQ(low, -32'767);
}

TEST(Synth, RefusesSoundsOutsideAWaveFile) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto start = [&](double s) {
        auto n = note(440);
        n.start = s;
        return Synth::Sound{.notes = {n}, .length = 0.1, .peak = -6};
    };
    const std::vector<std::pair<const char*, Synth::Sound>> cases{
        {"infinite length", {.notes = {}, .length = infinity}},
        {"length not a number", {.notes = {}, .length = nan}},
        {"negative length", {.notes = {}, .length = -1}},
        {"length beyond an integer", {.notes = {}, .length = 1e15}},
        {"file beyond 32 bits", {.notes = {}, .length = 22'370.0}},
        {"start not a number", start(nan)},
        {"start beyond an integer", start(-1e15)},
        {"start after the end", start(0.2)},
    };
    for (const auto& [name, sound] : cases) EXPECT_THROW(Synth::render(sound), Error) << name;
}

} // namespace
} // namespace brevora
