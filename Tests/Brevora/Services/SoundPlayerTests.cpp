/*
 * Checks the chime from its making to its playing. prepare() writes the synthesised sound to a
 * cache file and registers it with the sink, done() then gives its ID, and playDone() sends that
 * ID to the sink if sounds are on and no call is under way. An ID of 0 means there is nothing to
 * play. The fixture uses a recording sink and a temporary home; the last test goes to the real
 * sound service instead.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include <sys/stat.h>

#include "Brevora/Services/CanberraSoundSink.hpp"
#include "Brevora/Services/PulseRecordingStreams.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "BrevoraCore/Session/Sounds.hpp"
#include "BrevoraCore/Session/Synth.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "Tests/Doubles/FixedRecordingStreams.hpp"
#include "Tests/Doubles/RecordingSoundSink.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

// The inode number tells a file from another put in its place, even when both hold the same bytes.
// A failed stat marks the test as failed but does not stop it, and the zeroed status then gives 0.
ino_t inodeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// Members are built in the order written: file needs home, and player needs both sink and file.
class SoundPlayerTests : public ::testing::Test {
public:
    TemporaryDirectory home;
    fs::path file = SoundPlayer::chimeFile(home.path());
    std::shared_ptr<RecordingSoundSink> sink = std::make_shared<RecordingSoundSink>();
    SoundPlayer player{sink, file};
    LogLines log;
};

TEST_F(SoundPlayerTests, PreparesTheSynthesisedChimeOncePerProcess) {
    EXPECT_EQ(file, home / ".cache/app.brevora.mac/done.wav");
    // The last launch's file, damaged, is replaced.
    fs::create_directories(file.parent_path());
    writeFile(file, "RIFF");

    player.prepare();
    const auto wav = Synth::wav(Sounds::done());
    EXPECT_EQ(readFile(file), std::string(wav.begin(), wav.end()));
    EXPECT_EQ(sink->registered, std::vector<fs::path>{file});
    EXPECT_NE(player.done(), 0u);

    const auto written = inodeOf(file);
    player.prepare();
    EXPECT_EQ(inodeOf(file), written);
    EXPECT_EQ(sink->registered.size(), 1u);
    EXPECT_TRUE(log.captured.empty());
}

TEST_F(SoundPlayerTests, PlaysOnlyWithSoundsOnAndNoCall) {
    // Not yet prepared, nothing sounds.
    player.playDone();
    EXPECT_TRUE(sink->played.empty());
    player.prepare();
    struct Case {
        const char* name;
        bool enabled;
        std::function<bool()> isOnCall;
        bool plays;
    };
    // An unset isOnCall counts as no call. The player has to test for that first, as calling an
    // empty std::function throws.
    const Case cases[] = {
        {"sounds on, no call", true, [] { return false; }, true},
        {"no call test", true, nullptr, true},
        {"sounds off", false, [] { return false; }, false},
        {"on a call", true, [] { return true; }, false},
    };
    for (const auto& c : cases) {
        sink->played.clear();
        // Both settings change after prepare(), so playDone() has to read them at each call.
        player.chimeEnabled = c.enabled;
        player.isOnCall = c.isOnCall;
        player.playDone();
        EXPECT_EQ(sink->played, c.plays ? std::vector<SoundSink::SoundID>{player.done()}
                                        : std::vector<SoundSink::SoundID>{})
            << c.name;
    }
}

TEST_F(SoundPlayerTests, AnUnwritableCacheLogsOneLineAndStaysSilent) {
    // A file where the cache folder should be.
    fs::create_directories(home / ".cache");
    writeFile(home / ".cache/app.brevora.mac", "not a folder");
    player.prepare();
    ASSERT_EQ(log.captured.size(), 1u);
    EXPECT_EQ(log.captured[0].level, Log::Level::error);
    EXPECT_TRUE(log.captured[0].text.starts_with("Couldn't prepare sounds: ")) << log.captured[0].text;
    // Without a file nothing is registered, so the ID stays 0 and playDone() has nothing to send.
    EXPECT_EQ(player.done(), 0u);
    EXPECT_TRUE(sink->registered.empty());
    player.playDone();
    EXPECT_TRUE(sink->played.empty());

    // Having no path at all fails in the same way and adds its own line to the first, which makes
    // 2.
    SoundPlayer homeless(sink, std::nullopt);
    homeless.prepare();
    EXPECT_EQ(log.captured.size(), 2u);
    EXPECT_EQ(homeless.done(), 0u);
}

TEST_F(SoundPlayerTests, ARefusedRegistrationStaysSilentWithoutALine) {
    // Here the file can be written and only the sink says no: the ID stays 0, but the player logs
    // nothing.
    sink->refuses = true;
    player.prepare();
    EXPECT_EQ(player.done(), 0u);
    player.playDone();
    EXPECT_TRUE(sink->played.empty());
    EXPECT_TRUE(log.captured.empty());
}

TEST(SoundPlayer, StartsOnACallWhileAnyoneHoldsTheMicrophone) {
    TemporaryDirectory noCards;
    auto streams = std::make_shared<FixedRecordingStreams>();
    // The check is made once and the streams are staged afterwards, so each call has to list them
    // afresh.
    const auto onCall = SoundPlayer::anyMicrophoneHolder(streams, noCards.path());
    streams->staged = std::vector<RecordingStream>{};
    EXPECT_FALSE(onCall());
    // Any recording application counts, not only a call application.
    streams->staged = {{{{"application.process.id", "99999"}, {"application.process.binary", "arecord"}}}};
    EXPECT_TRUE(onCall());
    // Streams of its own process are not someone else's.
    streams->staged = {{{{"application.process.id", std::to_string(::getpid())}}}};
    EXPECT_FALSE(onCall());

    EXPECT_TRUE(SoundPlayer::shared().isOnCall);
    EXPECT_TRUE(SoundPlayer::shared().chimeEnabled);
    // The shared player has its call check and its setting from the start, but no chime before
    // prepare().
    EXPECT_EQ(SoundPlayer::shared().done(), 0u);
}

// The real service, only where a sound server answers.
TEST(CanberraSoundSink, RegistersAndPlaysTheChime) {
    if (!PulseRecordingStreams().list()) GTEST_SKIP() << "No sound server answers here; the libcanberra check needs one";
    TemporaryDirectory cache;
    const auto file = cache / "done.wav";
    const auto wav = Synth::wav(Sounds::done());
    writeFile(file, std::string(wav.begin(), wav.end()));
    CanberraSoundSink sink;
    const auto id = sink.registerFile(file);
    EXPECT_NE(id, 0u);
    sink.play(id);
    // Only one file was registered, so id + 1 names no sound; the call has only to return.
    sink.play(id + 1);
}

} // namespace
