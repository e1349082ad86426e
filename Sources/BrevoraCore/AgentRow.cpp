/*
 * Turns what is known of one agent into the text, style and button of its row. The constructor
 * first settles the flags (connected, broken, blocked, waiting) and then picks one status from
 * them in order of precedence, so an earlier branch hides the later ones. The static helpers
 * supply localized texts and pick out connected or broken agents from finished rows.
 */
#include "BrevoraCore/AgentRow.hpp"

#include <cmath>

#include "BrevoraCore/Localization/Generated/Strings.hpp"

namespace brevora {

AgentRow::AgentRow(const Input& in) : agent(in.agent) {
    // An absent agent is never connected, and so never broken either, whatever the ledger or the
    // file says.
    const bool ours = in.file == HookFileState::ours;
    // A file holding our entries counts even when the ledger has not caught up.
    isConnected = (in.connected || ours) && in.agentPresent;
    isBroken = isConnected && !ours;

    // A Claude block matters only while our entries are in place; a broken row asks for
    // reconnecting first.
    const bool blockApplies = isConnected && !isBroken && in.agent == Agent::claude && in.claudeBlock;
    if (blockApplies) caption = paneCaption(*in.claudeBlock);

    // The ledger's verdict wins when there is one, even over `heardFrom`: Codex heard before its
    // entries moved has to wait again.
    const bool waitApplies =
        isConnected && in.agent == Agent::codex && ours && !in.codexVerified.value_or(in.heardFrom);
    if (waitApplies) codexWait = in.codexTrusted ? AgentLedger::CodexWait::prompt : AgentLedger::CodexWait::trust;

    // No button is set in this branch, so an absent agent offers no action.
    if (!in.agentPresent) {
        statusLine = notOnThisMac();
        style = Style::unavailable;
    } else if (isBroken) {
        statusLine = Strings::Agents::Status::needsReconnecting();
        style = Style::warning;
        button = Button::reconnect;
    } else if (blockApplies) {
        statusLine = claudeHooksOff();
        button = Button::disconnect;
    } else if (waitApplies) {
        statusLine = in.codexTrusted ? codexWaitingForPrompt() : codexNeedsOK();
        button = Button::disconnect;
    } else if (in.connected || ours) {
        // Reached with our entries in the file, since a connected agent without them was caught as
        // broken above.
        statusLine = in.lastPromptAt ? lastPromptLine(*in.lastPromptAt, in.now)
                                     : Strings::Agents::Status::connectedNoPrompts();
        button = Button::disconnect;
    } else {
        // Not connected: the row shows where the hook file is or would be.
        statusLine = in.path;
        style = Style::path;
        button = Button::connect;
    }
}

std::string AgentRow::title(Button button) {
    switch (button) {
    case Button::connect: return Strings::Agents::Button::connect();
    case Button::disconnect: return Strings::Agents::Button::disconnect();
    case Button::reconnect: return Strings::Agents::Button::reconnect();
    }
    return {};
}

std::string AgentRow::notOnThisMac() { return Strings::Onboarding::Connect::notOnThisMac(); }
std::string AgentRow::codexNeedsOK() { return Strings::Agents::Status::codexNeedsOK(); }
std::string AgentRow::codexWaitingForPrompt() { return Strings::Onboarding::TryOne::waitingForPrompt(); }
std::string AgentRow::codexSendAPrompt() { return Strings::Onboarding::TryOne::codexSendAPrompt(); }
std::string AgentRow::claudeHooksOff() { return Strings::Agents::Status::claudeHooksOff(); }
std::string AgentRow::openCodexTitle() { return Strings::Onboarding::TryOne::openCodex(); }

std::string AgentRow::lastPromptLine(Date since, Date now) {
    // Rounds towards zero, so 119 seconds is 1 minute and 59 seconds is 0.
    const double minutes = std::trunc((now - since) / 60);
    // Also a prompt stamped in the future, and a difference that is no number at all.
    if (!(minutes >= 1)) return Strings::Agents::Status::LastPrompt::justNow();
    // Past any real age; keeps the conversion to an integer defined.
    const auto n = static_cast<std::int64_t>(std::min(minutes, 1e15));
    if (n < 60) return Strings::Agents::Status::LastPrompt::minutes(n);
    // Hours run up to 47, since days start at 2880 minutes: 2879 gives 47 hours and 2880 gives 2
    // days, so "1 day" never appears.
    if (n < 2880) return Strings::Agents::Status::LastPrompt::hours(n / 60);
    return Strings::Agents::Status::LastPrompt::days(n / 1440);
}

std::vector<Agent> AgentRow::connected(const std::vector<AgentRow>& rows) {
    std::vector<Agent> agents;
    for (const auto& row : rows)
        if (row.isConnected) agents.push_back(row.agent);
    return agents;
}

std::vector<Agent> AgentRow::broken(const std::vector<AgentRow>& rows) {
    std::vector<Agent> agents;
    for (const auto& row : rows)
        if (row.isBroken) agents.push_back(row.agent);
    return agents;
}

} // namespace brevora
