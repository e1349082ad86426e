// The coding agents on this computer, their hook files, and what the model remembers of them.
#include "Brevora/App/AppModel.hpp"

namespace brevora {

void AppModel::refreshAgents() {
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
    store(claudeHooksBlock_, block, "claudeHooksBlock");
    store(hookFiles_, files, "hookFiles");
    store(agentsPresent_, present, "agentsPresent");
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
    store(ledger_, std::move(ledger), "ledger");
    // A copy on removable media keeps its ledger in memory only.
    if (!isTemporaryCopy()) ledgerStore_.save(ledger_);
}

} // namespace brevora
