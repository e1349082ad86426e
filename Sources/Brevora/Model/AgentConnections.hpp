#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Brevora/Model/ModelNotices.hpp"
#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/AgentLedger.hpp"
#include "BrevoraCore/AgentRow.hpp"
#include "BrevoraCore/Analytics/Analytics.hpp"
#include "BrevoraCore/Analytics/AnalyticsEvent.hpp"
#include "BrevoraCore/ClaudeHooksBlock.hpp"
#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"

namespace brevora {

class Announcer;

// The coding agents on this computer as the model knows them: the ledger of connections and prompts, each
// agent's hook file, which agents are installed, Claude Code's managed block and the last failure of each. Its
// changes are the model's notices (`ledger`, `hookFiles`, `agentsPresent`, `claudeHooksBlock`, `agentErrors`).
// Lives inside the model; main thread only.
class AgentConnections {
public:
    // What it works with; the model's, which outlive it.
    struct Setup {
        UserDefaults& defaults;
        HookInstaller& installer;
        std::shared_ptr<Announcer> announcer;
        std::shared_ptr<Analytics> analytics;
        // A copy on removable media keeps its ledger in memory and changes no agent's file.
        bool temporaryCopy = false;
    };

    // Reads the stored ledger; an unreadable or missing one is empty.
    AgentConnections(ModelNotices& model, Setup setup);
    AgentConnections(const AgentConnections&) = delete;
    AgentConnections& operator=(const AgentConnections&) = delete;

    const AgentLedger& ledger() const { return ledger_; }
    const std::map<Agent, HookFileState>& hookFiles() const { return hookFiles_; }
    const std::set<Agent>& present() const { return present_; }
    const std::map<Agent, std::string>& errors() const { return errors_; }
    const std::optional<ClaudeHooksBlock>& claudeHooksBlock() const { return claudeHooksBlock_; }

    // At the model's start: the stored ledger read again, the agents looked at, and a first ledger saved.
    void start();
    // One look at every agent's file and installation; our entries in a file count as a connection.
    void refresh();
    std::vector<AgentRow> rows(Date now) const;
    // A failure is kept in `errors` until the agent's next success, and spoken when announcing; one that says
    // why the agent's file can't be read follows the file at every look, and goes once it reads. A copy on
    // removable media refuses aloud whatever the caller asked. A place makes a new connection an event.
    void connect(Agent agent, bool announcing, std::optional<AnalyticsEvent::ConnectPlace> from);
    void disconnect(Agent agent);
    // A row button of the Agents pane.
    void press(AgentRow::Button button, Agent agent);
    // Connects again, refusing to touch a file that cannot be read; on failure the Agents pane can show what
    // went wrong.
    void reconnect(Agent agent, bool openingAgentsOnFailure);
    // Kept, and saved unless the copy runs from removable media.
    void setLedger(AgentLedger ledger);

private:
    void failed(Agent agent, std::string text, bool announcing);
    void succeeded(Agent agent);
    // Forced values of Claude Code's hook keys; this platform forces none.
    static nlohmann::json claudeManagedPreferences() { return nlohmann::json::object(); }

    ModelNotices& model_;
    Setup setup_;
    AgentLedger::Store store_;
    AgentLedger ledger_;
    std::map<Agent, HookFileState> hookFiles_;
    std::set<Agent> present_;
    std::map<Agent, std::string> errors_;
    // Why each agent's file could not be read at the last look, as logged.
    std::map<Agent, std::string> unreadable_;
    // The agents whose entry in `errors_` is why their file can't be read.
    std::set<Agent> unreadableErrors_;
    std::optional<ClaudeHooksBlock> claudeHooksBlock_;
};

} // namespace brevora
