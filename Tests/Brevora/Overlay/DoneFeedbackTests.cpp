/*
 * Checks when finishing an exercise chimes, with a recording sink in place of real sound.
 * DoneFeedback::play() takes no player and goes through the shared SoundPlayer, so the first test
 * swaps that object's value for each case and puts it back; the second calls playDone() on a
 * player of its own.
 */
#include <gtest/gtest.h>

#include "Brevora/Services/SoundPlayer.hpp"
#include "Brevora/Overlay/DoneFeedback.hpp"
#include "Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

TEST(DoneFeedbackTests, ChimesOnceOnlyWhenSoundsAreOnPreparedAndNoCallIsOn) {
    struct Case {
        const char* name;
        bool enabled;
        bool prepared;
        bool onCall;
        bool chimes;
    };
    const Case cases[] = {
        {"all allow", true, true, false, true},
        {"sounds off", false, true, false, false},
        {"not prepared", true, false, false, false},
        {"on a call", true, true, true, false},
    };
    testing::TemporaryDirectory cache;
    SoundPlayer& player = SoundPlayer::shared();
    const SoundPlayer saved = player;
    for (const auto& c : cases) {
        auto sink = std::make_shared<RecordingSoundSink>();
        player = SoundPlayer(sink, cache / "done.wav");
        player.chimeEnabled = c.enabled;
        // Captured by reference, which holds because cases outlives every player made in the loop.
        player.isOnCall = [&] { return c.onCall; };
        if (c.prepared) player.prepare();
        DoneFeedback::play();
        EXPECT_EQ(sink->played, c.chimes ? std::vector<SoundPlayer::SoundID>{1} : std::vector<SoundPlayer::SoundID>{})
            << c.name;
    }
    // Reached even when a case fails, since EXPECT_EQ does not return; an ASSERT above would leave
    // the last sink in the shared player for later tests.
    player = saved;
}

TEST(DoneFeedbackTests, APlayerWithoutACallTestChimes) {
    testing::TemporaryDirectory cache;
    auto sink = std::make_shared<RecordingSoundSink>();
    SoundPlayer player(sink, cache / "done.wav");
    player.prepare();
    player.playDone();
    EXPECT_EQ(sink->played.size(), 1u);
}

} // namespace
} // namespace brevora
