/*
 * Synthesises the completion chime into a WAV file, registers that file with a sound sink and
 * plays it by the id it got back. `prepare()` has to succeed before `playDone()` can be heard,
 * because `done_` stays 0 until then.
 */
#include "Brevora/Services/SoundPlayer.hpp"

#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

#include "Brevora/Services/CanberraSoundSink.hpp"
#include "Brevora/Services/MicDetector.hpp"
#include "Brevora/Services/PulseRecordingStreams.hpp"
#include "BrevoraCore/Session/Sounds.hpp"
#include "BrevoraCore/Session/Synth.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/HomeDirectory.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

SoundPlayer::SoundPlayer(std::shared_ptr<SoundSink> sink, std::optional<std::filesystem::path> chimeFile)
    : sink_(std::move(sink)), chimeFile_(std::move(chimeFile)) {}

SoundPlayer& SoundPlayer::shared() {
    static SoundPlayer player = [] {
        const auto home = homeDirectory();
        SoundPlayer made(std::make_shared<CanberraSoundSink>(),
                         home ? std::optional(chimeFile(*home)) : std::nullopt);
        made.isOnCall = anyMicrophoneHolder(std::make_shared<PulseRecordingStreams>());
        return made;
    }();
    return player;
}

std::filesystem::path SoundPlayer::chimeFile(const std::filesystem::path& home) {
    return home / ".cache" / "app.brevora.mac" / "done.wav";
}

std::function<bool()> SoundPlayer::anyMicrophoneHolder(std::shared_ptr<RecordingStreams> streams,
                                                       std::filesystem::path alsaRoot) {
    // The closure owns the streams and builds a new detector on each call, so every answer is
    // current.
    return [streams = std::move(streams), alsaRoot = std::move(alsaRoot)] {
        return !MicDetector(*streams, alsaRoot).captures(static_cast<std::int32_t>(::getpid())).empty();
    };
}

void SoundPlayer::prepare() {
    // After a failed write or a refused registration the id is still 0, so a later call tries
    // again from the start.
    if (done_ != 0) return;
    try {
        if (!chimeFile_) throw Error("There is no home folder for the sound's cache");
        FileStore::createFolders(chimeFile_->parent_path(), 0700);
        const auto bytes = Synth::wav(Sounds::done());
        // Registration comes after the write, so the sink is never handed a file that failed to be
        // written.
        FileStore::writeAtomically(std::span<const std::uint8_t>(bytes), *chimeFile_);
    } catch (const Error& error) {
        Log::error(std::string("Couldn't prepare sounds: ") + error.what());
        return;
    }
    if (sink_) done_ = sink_->registerFile(*chimeFile_);
}

void SoundPlayer::playDone() {
    if (!chimeEnabled || done_ == 0 || !sink_) return;
    // Asked last, so the microphone is looked up only when a chime would otherwise play.
    if (isOnCall && isOnCall()) return;
    sink_->play(done_);
}

void SoundPlayer::removeLeftovers() const {
    if (!chimeFile_) return;
    const std::string name = chimeFile_->filename().string();
    FileStore::removeTemporaryFiles(chimeFile_->parent_path(), [&](std::string_view entry) {
        return FileStore::isExactTemporaryName(entry, name);
    });
}

} // namespace brevora
