/*
 * Keeps an onboarding stage's settings and its Codex and hook answers in memory. After
 * updateSettings or openCodex has changed a value, notify calls the registered observers one after
 * another before the caller gets control back, so an observer reads the new state.
 */
#include "Brevora/Gallery/OnboardingStageHost.hpp"

namespace brevora {

OnboardingStageHost::OnboardingStageHost(UserSettings settings, Answers answers, Calendar calendar)
    : settings_(std::move(settings)), calendar_(std::move(calendar)), codexVerified_(answers.codexVerified),
      codexTrusted_(answers.codexTrusted), claudeHooksBlock_(answers.claudeHooksBlock),
      present_(std::move(answers.present)), connected_(std::move(answers.connected)),
      heard_(std::move(answers.heard)) {}

// The token returned is the key just stored; the counter moves on afterwards, so the next observer
// gets a different one.
std::size_t OnboardingStageHost::observe(std::function<void()> observer) {
    observers_.emplace(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void OnboardingStageHost::setSettings(UserSettings value) { assign(settings_, std::move(value)); }
void OnboardingStageHost::setCodexVerified(bool value) { assign(codexVerified_, value); }
void OnboardingStageHost::setCodexTrusted(bool value) { assign(codexTrusted_, value); }
void OnboardingStageHost::setOpenCodexCalls(int value) { assign(openCodexCalls_, value); }

// The edit works on the live settings, and observers are called once after it, even when it
// changed nothing.
void OnboardingStageHost::updateSettings(const std::function<void(UserSettings&)>& edit) {
    edit(settings_);
    notify();
}

HookChangePreview OnboardingStageHost::hookChangePreview(Agent agent) const {
    return HookChangePreview::of(installer_, agent);
}

void OnboardingStageHost::openCodex() {
    ++openCodexCalls_;
    notify();
}

void OnboardingStageHost::notify() {
    for (const auto& [token, observer] : observers_) observer();
}

} // namespace brevora
