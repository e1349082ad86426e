#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/AgentLedger.hpp"
#include "BrevoraCore/ClaudeHooksBlock.hpp"
#include "BrevoraCore/HookFileState.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// One agent as the agents pane and the menu show it, decided from plain inputs; views only draw it.
struct AgentRow {
    enum class Style { plain, path, warning, unavailable };
    enum class Button { connect, disconnect, reconnect };

    // What the application knows of one agent when the rows are built.
    struct Input {
        Agent agent{};
        // The ledger's connected set holds the agent.
        bool connected = false;
        bool agentPresent = false;
        // `missing` when no refresh has told.
        HookFileState file = HookFileState::missing;
        std::optional<Date> lastPromptAt;
        bool heardFrom = false;
        // The display path of the agent's hook file.
        std::string path;
        Date now;
        // The ledger's verdict on Codex; `heardFrom` stands in when absent.
        std::optional<bool> codexVerified;
        // The ledger's Codex wait is `prompt`.
        bool codexTrusted = false;
        std::optional<ClaudeHooksBlock> claudeBlock;
    };

    Agent agent{};
    std::string statusLine;
    Style style = Style::plain;
    std::optional<Button> button;
    std::optional<AgentLedger::CodexWait> codexWait;
    std::optional<std::string> caption;
    bool isConnected = false;
    // Connected, but the file no longer holds our entries.
    bool isBroken = false;

    explicit AgentRow(const Input& input);

    Agent id() const { return agent; }
    bool showsCodexTrust() const { return codexWait == AgentLedger::CodexWait::trust; }

    static std::string title(Button button);
    static std::string notOnThisMac();
    static std::string codexNeedsOK();
    static std::string codexWaitingForPrompt();
    static std::string codexSendAPrompt();
    static std::string claudeHooksOff();
    static std::string openCodexTitle();
    // A freedesktop icon name, drawn by the application.
    static constexpr std::string_view warningSymbol = "dialog-warning";

    // Whole minutes since the prompt: under 1 "just now", then minutes, hours from 60, days from 2880.
    static std::string lastPromptLine(Date since, Date now);
    static std::vector<Agent> connected(const std::vector<AgentRow>& rows);
    static std::vector<Agent> broken(const std::vector<AgentRow>& rows);

    bool operator==(const AgentRow&) const = default;
};

} // namespace brevora
