#include <gtest/gtest.h>

#include "Brevora/App/SoundPlayer.hpp"
#include "Brevora/Overlay/DoneFeedback.hpp"

namespace brevora {
namespace {

struct RecordingOutput : SoundPlayer::Output {
    std::vector<SoundPlayer::SoundID> played;
    void play(SoundPlayer::SoundID sound) override { played.push_back(sound); }
};

TEST(DoneFeedbackTests, ChimesOnceOnlyWhenSoundsAreOnPreparedAndNoCallIsOn) {
    struct Case {
        const char* name;
        bool enabled;
        SoundPlayer::SoundID done;
        bool onCall;
        bool chimes;
    };
    const Case cases[] = {
        {"all allow", true, 7, false, true},
        {"sounds off", false, 7, false, false},
        {"not prepared", true, 0, false, false},
        {"on a call", true, 7, true, false},
    };
    SoundPlayer& player = SoundPlayer::shared();
    for (const auto& c : cases) {
        auto output = std::make_shared<RecordingOutput>();
        player.chimeEnabled = c.enabled;
        player.isOnCall = [&] { return c.onCall; };
        player.setPrepared(c.done, output);
        DoneFeedback::play();
        EXPECT_EQ(output->played, c.chimes ? std::vector<SoundPlayer::SoundID>{7} : std::vector<SoundPlayer::SoundID>{})
            << c.name;
    }
    player = SoundPlayer();
}

TEST(DoneFeedbackTests, APlayerWithoutACallTestChimes) {
    SoundPlayer player;
    auto output = std::make_shared<RecordingOutput>();
    player.setPrepared(3, output);
    player.playDone();
    EXPECT_EQ(output->played.size(), 1u);
}

} // namespace
} // namespace brevora
