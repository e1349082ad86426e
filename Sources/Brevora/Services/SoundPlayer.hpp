#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Brevora/Services/RecordingStreams.hpp"
#include "Brevora/Services/SoundSink.hpp"

namespace brevora {

// The completion chime: made once per process from the synthesiser into the user's cache folder and registered
// with the sound service, and played when an exercise is done unless sounds are off or the user is on a call.
// One shared player exists from process start; main thread only.
class SoundPlayer {
public:
    using SoundID = SoundSink::SoundID;

    // `chimeFile` absent: there is no home folder to keep it in, and nothing will play.
    SoundPlayer(std::shared_ptr<SoundSink> sink, std::optional<std::filesystem::path> chimeFile);

    // Over libcanberra, the chime in the current user's cache folder, and on a call whenever anyone at all
    // holds the microphone, until the app model sets its own test.
    static SoundPlayer& shared();
    static std::filesystem::path chimeFile(const std::filesystem::path& home);
    static std::function<bool()> anyMicrophoneHolder(std::shared_ptr<RecordingStreams> streams,
                                                     std::filesystem::path alsaRoot = "/proc/asound");

    // The user's sound setting.
    bool chimeEnabled = true;
    // Whether the user is on a call right now; absent answers no.
    std::function<bool()> isOnCall;

    // The registered chime; 0 while none is.
    SoundID done() const { return done_; }

    // Writes the chime file, replacing the last launch's, and registers it; at once when it already is. A file
    // that cannot be written logs one line; a registration the sink refuses leaves the chime silent quietly.
    void prepare();
    // Fire and forget.
    void playDone();
    // Removes the copies that interrupted writes of the chime left beside it, by their exact names; throws the first
    // removal error.
    void removeLeftovers() const;

private:
    std::shared_ptr<SoundSink> sink_;
    std::optional<std::filesystem::path> chimeFile_;
    SoundID done_ = 0;
};

} // namespace brevora
