/*
 * Answers the first-run flow from the app model's live state: each call goes through the model
 * reference to its settings, agents, installer or driver, and no answer is kept between calls.
 * Connecting an agent runs the connection first and then judges the outcome by the state of its
 * hook file. Calls that need the engine do nothing while the model has no driver.
 */
#include "Brevora/Model/AppModelOnboardingHost.hpp"

#include "Brevora/Model/AppModel.hpp"
#include "BrevoraCore/AgentFileFailureText.hpp"

namespace brevora {

// Built on the first call and kept, so later calls return the same object. It refers back to this
// model, so the reference must not be used after the model has gone.
OnboardingHost& AppModel::onboardingHost() {
    if (!onboardingHost_) onboardingHost_ = std::make_unique<AppModelOnboardingHost>(*this);
    return *onboardingHost_;
}

UserSettings AppModelOnboardingHost::settings() const {
    return model_.settings();
}

void AppModelOnboardingHost::updateSettings(const std::function<void(UserSettings&)>& edit) {
    model_.updateSettings(edit);
}

Calendar AppModelOnboardingHost::calendar() const {
    return model_.calendar();
}

// Read each time: the user may change the locale's clock while the window is open.
ClockStyle AppModelOnboardingHost::clockStyle() const {
    return brevora::clockStyle(model_.calendar().locale());
}

// The refresh comes before the read because present() is the model's stored answer. The result
// follows the order of allCases.
std::vector<Agent> AppModelOnboardingHost::agentsOnThisMac() {
    model_.agents().refresh();
    std::vector<Agent> agents;
    for (const Agent agent : allCases<Agent>())
        if (model_.agents().present().contains(agent)) agents.push_back(agent);
    return agents;
}

// Returns nothing when the hook file ends up as ours, otherwise a text to show the user. An agent
// without an entry in hookFiles counts as missing and so as a failure: it gets the error kept for
// that agent, or the unreadable text when none was kept.
std::optional<std::string> AppModelOnboardingHost::connectForOnboarding(Agent agent) {
    model_.agents().connect(agent, false, AnalyticsEvent::ConnectPlace::onboarding);
    const auto file = model_.agents().hookFiles().find(agent);
    const auto state = file == model_.agents().hookFiles().end() ? HookFileState::missing : file->second;
    if (state == HookFileState::ours) return std::nullopt;
    // An unreadable file outranks whatever error was kept: the file itself is what the user must mend.
    const std::string unreadable =
        userText(HookInstaller::Failure::unreadable(model_.installer().displayPath(agent)));
    if (state == HookFileState::unreadable) {
        const auto failure = model_.installer().readFailure(agent);
        return failure ? userText(*failure) : unreadable;
    }
    const auto error = model_.agents().errors().find(agent);
    if (error != model_.agents().errors().end()) return error->second;
    return unreadable;
}

// Both halves must hold: an agent the ledger counts as connected is left out once its hook file is
// no longer ours, and so is one whose file is ours but which the ledger does not list.
std::vector<Agent> AppModelOnboardingHost::onboardingConnectedAgents() const {
    std::vector<Agent> agents;
    for (const Agent agent : allCases<Agent>()) {
        const auto file = model_.agents().hookFiles().find(agent);
        if (model_.agents().ledger().connected.contains(agent) && file != model_.agents().hookFiles().end() &&
            file->second == HookFileState::ours)
            agents.push_back(agent);
    }
    return agents;
}

bool AppModelOnboardingHost::hasBeenHeardFrom(Agent agent) const {
    return model_.agents().ledger().heardFrom.contains(agent);
}

bool AppModelOnboardingHost::codexVerified() const {
    return model_.agents().ledger().codexVerified();
}

bool AppModelOnboardingHost::codexTrusted() const {
    return model_.agents().ledger().codexWait() == AgentLedger::CodexWait::prompt;
}

std::optional<ClaudeHooksBlock> AppModelOnboardingHost::claudeHooksBlock() const {
    return model_.claudeHooksBlock();
}

HookChangePreview AppModelOnboardingHost::hookChangePreview(Agent agent) const {
    return HookChangePreview::of(model_.installer(), agent);
}

void AppModelOnboardingHost::setOnboardingListening(bool listening) {
    model_.setOnboardingListening(listening);
}

void AppModelOnboardingHost::tryOneWithoutAPrompt() {
    if (model_.driver()) model_.driver()->tryOne();
}

void AppModelOnboardingHost::deferFirstRun() {
    if (model_.driver()) model_.driver()->deferFirstRun();
}

void AppModelOnboardingHost::openCodex() {
    model_.openCodex();
}

} // namespace brevora
