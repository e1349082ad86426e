// The coding agents on this computer, their hook files, what the model remembers of them and what the user
// does to them.
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Services/Announcer.hpp"
#include "BrevoraCore/AgentFileFailureText.hpp"
#include "BrevoraCore/CodexCommand.hpp"
#include "BrevoraCore/Localization/Generated/AppStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

void AppModel::refreshAgents() {
    // One read of each file for the whole look; nothing here writes them.
    const HookInstaller::OneLook look(installer_);
    std::map<Agent, HookFileState> files;
    std::set<Agent> present;
    AgentLedger refreshed = ledger_;
    for (const Agent agent : allCases<Agent>()) {
        const auto state = installer_.fileState(agent);
        files[agent] = state;
        if (installer_.isAgentPresent(agent)) present.insert(agent);
        // Our entries in an agent's file count as a connection, whether or not the ledger knew of it.
        if (state == HookFileState::ours) refreshed.connected.insert(agent);
    }
    refreshed.noteCodexPlacement(installer_.codexPlacement(), now());
    auto block = brevora::claudeHooksBlock(installer_, claudeManagedDirectory, claudeManagedPreferences());
    store(claudeHooksBlock_, block, Field::claudeHooksBlock);
    store(hookFiles_, files, Field::hookFiles);
    store(agentsPresent_, present, Field::agentsPresent);
    setLedger(refreshed);
    analytics_->noteHookHealth(AnalyticsEvent::currentHookBreaks(ledger_.connected, present, files, block));
}

std::vector<AgentRow> AppModel::agentRows(Date now) const {
    std::vector<AgentRow> rows;
    const auto codexWait = ledger_.codexWait();
    for (const Agent agent : allCases<Agent>()) {
        const auto file = hookFiles_.find(agent);
        const auto lastPrompt = ledger_.lastPromptAt.find(agent);
        rows.emplace_back(AgentRow::Input{
            .agent = agent,
            .connected = ledger_.connected.contains(agent),
            .agentPresent = agentsPresent_.contains(agent),
            .file = file == hookFiles_.end() ? HookFileState::missing : file->second,
            .lastPromptAt = lastPrompt == ledger_.lastPromptAt.end() ? std::nullopt
                                                                     : std::optional(lastPrompt->second),
            .heardFrom = ledger_.heardFrom.contains(agent),
            .path = installer_.displayPath(agent),
            .now = now,
            .codexVerified = ledger_.codexVerified(),
            .codexTrusted = codexWait == AgentLedger::CodexWait::prompt,
            .claudeBlock = claudeHooksBlock_,
        });
    }
    return rows;
}

void AppModel::setLedger(AgentLedger ledger) {
    if (ledger == ledger_) return;
    store(ledger_, std::move(ledger), Field::ledger);
    // A copy on removable media keeps its ledger in memory only.
    if (!isTemporaryCopy()) ledgerStore_.save(ledger_);
}

namespace {

// The installer's own refusal reads as the user's words; any other error speaks for itself.
template <class Work> std::optional<std::string> failureOf(Work&& work) {
    try {
        work();
        return std::nullopt;
    } catch (const HookInstaller::Failure& failure) {
        return userText(failure);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

} // namespace

void AppModel::connect(Agent agent, bool announcing, std::optional<AnalyticsEvent::ConnectPlace> from) {
    if (isTemporaryCopy()) {
        agentFailed(agent, Strings::Window::Agents::moveToApplicationsFirst(), true);
        return;
    }
    const AgentLedger before = ledger_;
    const HookFileState fileBefore = installer_.fileState(agent);
    if (const auto failure = failureOf([&] { installer_.install(agent); })) {
        agentFailed(agent, *failure, announcing);
    } else {
        AgentLedger connected = ledger_;
        connected.connected.insert(agent);
        setLedger(std::move(connected));
        agentSucceeded(agent);
        if (from) {
            if (const auto event = AnalyticsEvent::newConnection(agent, *from, before, fileBefore))
                analytics_->capture(*event);
        }
    }
    refreshAgents();
}

void AppModel::disconnect(Agent agent) {
    if (isTemporaryCopy()) {
        agentFailed(agent, Strings::Window::Agents::moveToApplicationsFirst(), true);
        return;
    }
    if (const auto failure = failureOf([&] { installer_.uninstall(agent); })) {
        agentFailed(agent, *failure, true);
    } else {
        AgentLedger disconnected = ledger_;
        disconnected.disconnected(agent);
        setLedger(std::move(disconnected));
        agentSucceeded(agent);
        analytics_->capture(AnalyticsEvent::agentDisconnected(agent));
    }
    refreshAgents();
}

void AppModel::agentFailed(Agent agent, std::string text, bool announcing) {
    agentErrors_[agent] = text;
    notify(Field::agentErrors);
    if (announcing) announcer_->announce(Strings::App::Agents::failureSpoken(displayName(agent), text));
}

void AppModel::agentSucceeded(Agent agent) {
    agentErrors_.erase(agent);
    // Told even when there was no error, so a view that showed one looks again.
    notify(Field::agentErrors);
}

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
        Log::error("Open Codex: no app opened " + std::string(CodexCommand::scriptName));
        beep_();
    }
}

void AppModel::press(AgentRow::Button button, Agent agent) {
    switch (button) {
    case AgentRow::Button::disconnect:
        disconnect(agent);
        return;
    case AgentRow::Button::reconnect:
        // The pane is open already and shows the failure itself.
        reconnect(agent, false);
        return;
    case AgentRow::Button::connect:
        connect(agent, true, AnalyticsEvent::ConnectPlace::settings);
        return;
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
    AgentLedger erased = ledger_;
    erased.eraseHistory();
    setLedger(std::move(erased));
    bumpEngineEpoch();
}

} // namespace brevora
