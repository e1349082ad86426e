// What the Agents pane asks of the model besides the connections: Codex in a terminal, the prompts switch,
// and erasing the history.
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Services/Announcer.hpp"
#include "BrevoraCore/CodexCommand.hpp"
#include "BrevoraCore/Localization/Generated/AppStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

void AppModel::openCodex() {
    if (isTemporaryCopy()) {
        beep_();
        return;
    }
    std::filesystem::path script;
    try {
        layout_.prepare();
        script = CodexCommand::write(layout_.root());
    } catch (const std::exception& error) {
        Log::error(std::string("Open Codex: ") + error.what());
        beep_();
        return;
    }
    if (!openInTerminal_(script)) {
        // A warning, not an error: the user is told just below.
        Log::warning("Open Codex: no terminal opened " + std::string(CodexCommand::scriptName));
        beep_();
        // The button would otherwise seem to do nothing.
        alert_(Strings::App::Codex::noTerminal(), Strings::App::Codex::noTerminalDetail(CodexCommand::plain));
    }
}

void AppModel::setUsePrompts(bool on) {
    if (on == settings_.usePromptText) return;
    if (isTemporaryCopy()) {
        store(promptsSwitchError_,
              std::optional<std::string>(Strings::Window::Agents::moveToApplicationsFirst()),
              Field::promptsSwitchError);
        bumpSwitchResets();
        return;
    }
    try {
        layout_.setPromptsOff(!on);
    } catch (const std::exception& error) {
        Log::error(std::string("Prompts switch: ") + error.what());
        store(promptsSwitchError_, std::optional<std::string>(error.what()), Field::promptsSwitchError);
        bumpSwitchResets();
        return;
    }
    store(promptsSwitchError_, std::optional<std::string>(), Field::promptsSwitchError);
    if (driver()) driver()->setPromptsOff(!on);
    UserSettings next = settings_;
    next.usePromptText = on;
    store(settings_, std::move(next), Field::settings);
    if (settings_.onboarding == OnboardingStep::finished)
        analytics_->capture(AnalyticsEvent::settingChanged(AnalyticsSetting::promptTiming(on)));
}

void AppModel::eraseHistory() {
    if (isTemporaryCopy()) return;
    // A write under way ends before the files go, so none of them comes back.
    engine_->eraseHistory();
    try {
        layout_.eraseHistory();
    } catch (const std::exception& error) {
        Log::error(std::string("Erase history: ") + error.what());
    }
    AgentLedger erased = agents_->ledger();
    erased.eraseHistory();
    agents_->setLedger(std::move(erased));
    bumpEngineEpoch();
    // The confirmation has closed and the pane looks the same: only this says the history is gone.
    announcer_->announce(Strings::App::History::erasedSpoken());
}

} // namespace brevora
