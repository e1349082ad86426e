#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/AgentLedger.hpp"
#include "BrevoraCore/AgentRow.hpp"
#include "BrevoraCore/Analytics/AnalyticsEvent.hpp"
#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"

namespace brevora {

class AppModel;

// The coding agents on this computer as the model knows them: the ledger of connections and prompts, each
// agent's hook file, which agents are installed, and the last failure of each. Its changes are the model's
// notices (`ledger`, `hookFiles`, `agentsPresent`, `agentErrors`). Lives inside the model; main thread only.
class AgentConnections {
public:
    // Reads the stored ledger; an unreadable or missing one is empty.
    AgentConnections(AppModel& model, UserDefaults& defaults);
    AgentConnections(const AgentConnections&) = delete;
    AgentConnections& operator=(const AgentConnections&) = delete;

    const AgentLedger& ledger() const { return ledger_; }
    const std::map<Agent, HookFileState>& hookFiles() const { return hookFiles_; }
    const std::set<Agent>& present() const { return present_; }
    const std::map<Agent, std::string>& errors() const { return errors_; }

    // At the model's start: the stored ledger read again, the agents looked at, and a first ledger saved.
    void start();
    // One look at every agent's file and installation; our entries in a file count as a connection.
    void refresh();
    std::vector<AgentRow> rows(Date now) const;
    // A failure is kept in `errors` until the agent's next success, and spoken when announcing; a copy
    // on removable media refuses aloud whatever the caller asked. A place makes a new connection an event.
    void connect(Agent agent, bool announcing, std::optional<AnalyticsEvent::ConnectPlace> from);
    void disconnect(Agent agent);
    // A row button of the Agents pane.
    void press(AgentRow::Button button, Agent agent);
    // Connects again, refusing to overwrite a file that is not a JSON object; on failure the Agents pane can
    // show what went wrong.
    void reconnect(Agent agent, bool openingAgentsOnFailure);
    // Kept, and saved unless the copy runs from removable media.
    void setLedger(AgentLedger ledger);

private:
    void failed(Agent agent, std::string text, bool announcing);
    void succeeded(Agent agent);

    AppModel& model_;
    AgentLedger::Store store_;
    AgentLedger ledger_;
    std::map<Agent, HookFileState> hookFiles_;
    std::set<Agent> present_;
    std::map<Agent, std::string> errors_;
};

} // namespace brevora
