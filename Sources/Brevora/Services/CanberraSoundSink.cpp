#include "Brevora/Services/CanberraSoundSink.hpp"

#include <algorithm>

#include <canberra.h>

#include "Brevora/Services/AlsaCards.hpp"

namespace brevora {

namespace {

bool hasPlaybackCard() {
    return std::ranges::any_of(AlsaCards::devices(), [](const MicCapture::Device& card) { return card.hasOutputStreams; });
}

} // namespace

CanberraSoundSink::~CanberraSoundSink() {
    if (context_) ca_context_destroy(context_);
}

bool CanberraSoundSink::open() {
    if (context_) return true;
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) return false;
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Brevora", CA_PROP_APPLICATION_ID,
                            "app.brevora.mac", nullptr);
    // Without a card that plays, the ALSA backend can only fail, and it prints its errors on the way. A sound
    // server may still play to a sink of its own (Bluetooth, the network), so it alone is asked.
    if (!hasPlaybackCard()) ca_context_set_driver(context, "pulse");
    if (ca_context_open(context) != CA_SUCCESS) {
        ca_context_destroy(context);
        return false;
    }
    context_ = context;
    return true;
}

CanberraSoundSink::SoundID CanberraSoundSink::registerFile(const std::filesystem::path& file) {
    if (!open()) return 0;
    // Named after the application, so that no sound theme's event of the same name plays instead.
    Sound sound{"app.brevora.mac." + file.stem().string(), file.string()};
    // Only the PulseAudio backend caches; the others refuse, and the file is then read at each play.
    ca_context_cache(context_, CA_PROP_EVENT_ID, sound.event.c_str(), CA_PROP_MEDIA_FILENAME, sound.file.c_str(),
                     nullptr);
    sounds_.push_back(std::move(sound));
    return static_cast<SoundID>(sounds_.size());
}

void CanberraSoundSink::play(SoundID id) {
    if (!context_ || id == 0 || id > sounds_.size()) return;
    const Sound& sound = sounds_[id - 1];
    ca_context_play(context_, 0, CA_PROP_EVENT_ID, sound.event.c_str(), CA_PROP_MEDIA_FILENAME, sound.file.c_str(),
                    nullptr);
}

} // namespace brevora
