/*
 * Checks the way from sound sources to microphone captures. Recording streams become processes,
 * sound cards become devices, and the detector uses the cards only when no sound server answers.
 * Streams are staged in memory and cards are written as a folder tree; only the last test talks to
 * a real server, and it is skipped where there is none.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "Brevora/Services/AlsaCards.hpp"
#include "Brevora/Services/MicDetector.hpp"
#include "Brevora/Services/PulseRecordingStreams.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "Tests/Doubles/FixedRecordingStreams.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// By default a stream is running and records a real input. Corked means paused; a monitor stream
// records what is being played.
RecordingStream stream(std::map<std::string, std::string> properties, bool corked = false, bool fromMonitor = false) {
    return {std::move(properties), corked, fromMonitor};
}

// A /proc/asound of three cards: a built-in card that plays and records, a USB microphone that records now,
// and one whose id cannot be read.
struct AlsaTree {
    TemporaryDirectory root;

    AlsaTree() {
        writeCard("card0", "PCH", {"pcm0p", "pcm0c"});
        writeCard("card1", "MIC-1", {"pcm0c"});
        // Written after writeCard, which marks each stream of the card as closed.
        writeFile(root / "card1/pcm0c/sub0/status", "state: RUNNING\nowner_pid   : 4321\n");
        writeCard("card2", "", {"pcm0c"});
        // Starts like a card folder but has no number, so it must not become a device.
        std::filesystem::create_directories(root / "cards-not-a-card");
    }
    void writeCard(const std::string& card, const std::string& id, const std::vector<std::string>& pcms) {
        std::filesystem::create_directories(root / card);
        // An empty id leaves the file out, which makes card2 the card without a readable id.
        if (!id.empty()) writeFile(root / card / "id", id + "\n");
        for (const auto& pcm : pcms) {
            std::filesystem::create_directories(root / card / pcm / "sub0");
            writeFile(root / card / pcm / "sub0/status", "closed\n");
        }
    }
};

} // namespace

// A monitor stream is dropped, and so is one whose process id is missing, has trailing letters, is
// negative or is too large. A corked stream stays but is marked as not running. The name is the
// portal's app id, else application.id, else the binary; an empty id counts as none, so process 14
// gets its binary.
TEST(RecordingStreams, StreamsBecomeProcessesInListOrder) {
    const std::vector<RecordingStream> streams{
        stream({{"application.process.id", "10"}, {"application.process.binary", "obs"}}),
        stream({{"application.process.id", "11"}, {"application.id", "org.gnome.Recorder"}}, true),
        stream({{"application.process.id", "12"}, {"application.process.binary", "pavucontrol"}}, false, true),
        stream({{"application.process.binary", "arecord"}}),
        stream({{"application.process.id", "12x"}}),
        stream({{"application.process.id", "-3"}}),
        stream({{"application.process.id", "99999999999"}}),
        stream({{"application.process.id", "13"},
                {"pipewire.access.portal.app_id", "us.zoom.Zoom"},
                {"application.id", "zoom-internal"},
                {"application.process.binary", "zoom"}}),
        stream({{"application.process.id", "14"}, {"application.id", ""}, {"application.process.binary", "firefox-esr"}}),
        stream({{"application.process.id", "15"}}),
    };
    const std::vector<MicCapture::Process> expected{
        {10, "obs", true},
        {11, "org.gnome.Recorder", false},
        {13, "us.zoom.Zoom", true},
        {14, "firefox-esr", true},
        {15, std::nullopt, true},
    };
    EXPECT_EQ(RecordingStreams::processes(streams), expected);
}

TEST(AlsaCards, OneDevicePerCardWithAReadableID) {
    AlsaTree tree;
    // After the id come capture, playback and running: MIC-1 has only a capture stream, and that
    // one is running.
    const std::vector<MicCapture::Device> expected{
        {"PCH", true, true, false},
        {"MIC-1", true, false, true},
    };
    EXPECT_EQ(AlsaCards::devices(tree.root.path()), expected);
    EXPECT_TRUE(AlsaCards::devices(tree.root / "missing").empty());
}

TEST(MicDetector, TheSoundServerFirstElseTheCards) {
    AlsaTree tree;
    FixedRecordingStreams streams;
    MicDetector detector(streams, tree.root.path());
    // The argument is the caller's own process id. Nothing is staged yet, so the cards are read,
    // and only the running one is a capture.
    EXPECT_EQ(detector.captures(1), std::vector<MicCapture>{MicCapture("device:MIC-1", false)}) << "no server";

    streams.staged = std::vector<RecordingStream>{
        stream({{"application.process.id", "1"}, {"application.id", "org.brevora.self"}}),
        stream({{"application.process.id", "4321"}}),
    };
    // Process 1 is the caller and is left out. The card that is still recording adds nothing once
    // the server has answered.
    EXPECT_EQ(detector.captures(1), std::vector<MicCapture>{MicCapture("pid:4321", false)});
    // An empty list is an answer; only a missing list sends the detector to the cards.
    streams.staged = std::vector<RecordingStream>{};
    EXPECT_TRUE(detector.captures(1).empty()) << "a server with no streams: the cards are not asked";

    streams.staged.reset();
    MicDetector unreadable(streams, tree.root / "missing");
    EXPECT_TRUE(unreadable.captures(1).empty());
}

TEST(PulseRecordingStreams, AsksARunningServerAgainAtEveryCall) {
    PulseRecordingStreams streams;
    const auto first = streams.list();
    // Whether a server runs depends on the machine, so its absence is no failure.
    if (!first) GTEST_SKIP() << "no PulseAudio or PipeWire server answers here";
    EXPECT_TRUE(streams.list().has_value());
    for (const auto& process : RecordingStreams::processes(*first)) EXPECT_GT(process.pid, 0);
}
