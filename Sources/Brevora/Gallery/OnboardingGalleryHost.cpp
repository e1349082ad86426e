/*
 * Keeps the gallery host's answers in memory and tells its observers about changes. The setters go
 * through assign, which skips equal values; updateSettings and openCodex notify directly.
 */
#include "Brevora/Gallery/OnboardingGalleryHost.hpp"

namespace brevora {

OnboardingGalleryHost::OnboardingGalleryHost(UserSettings settings, Answers answers, Calendar calendar)
    : settings_(std::move(settings)), calendar_(std::move(calendar)), codexVerified_(answers.codexVerified),
      codexTrusted_(answers.codexTrusted), claudeHooksBlock_(answers.claudeHooksBlock),
      present_(std::move(answers.present)), connected_(std::move(answers.connected)),
      heard_(std::move(answers.heard)) {}

// The returned token is the map key. Tokens only grow, so observers are called in the order they
// registered.
std::size_t OnboardingGalleryHost::observe(std::function<void()> observer) {
    observers_.emplace(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void OnboardingGalleryHost::setSettings(UserSettings value) { assign(settings_, std::move(value)); }
void OnboardingGalleryHost::setCodexVerified(bool value) { assign(codexVerified_, value); }
void OnboardingGalleryHost::setCodexTrusted(bool value) { assign(codexTrusted_, value); }
void OnboardingGalleryHost::setOpenCodexCalls(int value) { assign(openCodexCalls_, value); }

// The edit works on the stored settings in place, so there is no earlier value to compare with,
// and the observers are told even when nothing changed.
void OnboardingGalleryHost::updateSettings(const std::function<void(UserSettings&)>& edit) {
    edit(settings_);
    notify();
}

HookChangePreview OnboardingGalleryHost::hookChangePreview(Agent agent) const {
    return HookChangePreview::of(installer_, agent);
}

void OnboardingGalleryHost::openCodex() {
    ++openCodexCalls_;
    notify();
}

void OnboardingGalleryHost::notify() {
    for (const auto& [token, observer] : observers_) observer();
}

} // namespace brevora
