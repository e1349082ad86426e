// Every settings change of the running application, and what follows from it.
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Services/SoundPlayer.hpp"

namespace brevora {

void AppModel::updateSettings(const SettingsChange& change) {
    const UserSettings old = settings_;
    UserSettings next = settings_;
    change(next);
    if (next == old) return;
    store(settings_, std::move(next), Field::settings);
    store_.save(settings_);
    settingsDidChange(old);
    // Onboarding reports its own finish; changes made on the way there are not reported one by one.
    if (old.onboarding != OnboardingStep::finished || settings_.onboarding != OnboardingStep::finished) return;
    for (const auto& event : AnalyticsEvent::settingChanges(old, settings_)) analytics_->capture(event);
}

void AppModel::settingsDidChange(const UserSettings& old) {
    soundPlayer_->chimeEnabled = settings_.sound;
    // Before any report of this change: turning sharing off must leave nothing queued.
    if (settings_.shareUsageData != old.shareUsageData) analytics_->setEnabled(settings_.shareUsageData);
    if (settings_.pausedUntil != old.pausedUntil || settings_.schedule != old.schedule) armTransitionTimer();
    engineSettingsChanged();
}

void AppModel::adoptEngineSettings(const UserSettings& user) {
    UserSettings candidate = user;
    // These belong to the model; the engine never decides them.
    candidate.usePromptText = settings_.usePromptText;
    candidate.lastPane = settings_.lastPane;
    candidate.shareUsageData = settings_.shareUsageData;
    if (candidate == settings_) return;
    store(settings_, std::move(candidate), Field::settings);
    store_.save(settings_);
}

void AppModel::setOnboardingListening(bool on) {
    if (on == onboardingListening_) return;
    store(onboardingListening_, on, Field::onboardingListening);
    engineSettingsChanged();
}

} // namespace brevora
