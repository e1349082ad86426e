// Opening the application at login: what the user asked for, and what the desktop really does.
#include <exception>
#include <string>

#include "Brevora/Model/AppModel.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

void AppModel::refreshLoginItem() { store(loginItemStatus_, readLoginItemStatus_(), Field::loginItemStatus); }

bool AppModel::openAtLogin() const {
    return loginItemStatus_ == LoginItemStatus::enabled || loginItemStatus_ == LoginItemStatus::requiresApproval;
}

void AppModel::setLoginItem(bool on, bool reportsChange) {
    if (isTemporaryCopy()) {
        // Nothing is stored: the switch snaps back.
        bumpSwitchResets();
        return;
    }
    const bool wasOn = openAtLogin();
    // The wish is kept even when the desktop refuses it.
    updateSettings([on](UserSettings& settings) { settings.openAtLogin = on; });
    try {
        writeLoginItem_(on);
    } catch (const std::exception& error) {
        Log::error(std::string("Login item: ") + error.what());
    }
    refreshLoginItem();
    if (reportsChange && settings_.onboarding == OnboardingStep::finished) {
        if (const auto event = AnalyticsEvent::openAtLoginChanged(wasOn, openAtLogin())) analytics_->capture(*event);
    }
    if (openAtLogin() != on) bumpSwitchResets();
}

} // namespace brevora
