#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Onboarding/ConnectRow.hpp"

namespace brevora {

// The connect page: the scan for agents, the user's choice, and the writing of their hook entries. The
// onboarding model sets `phase`, `connected` and `failures` directly while it writes one agent at a time;
// what was found and ticked changes only through `found` and `toggle`.
class ConnectState {
public:
    enum class Phase { scanning, found, connecting, done };

    // What the primary pill does.
    struct Primary {
        enum class Kind { connect, continueWithoutAgents, nothing };

        Kind kind = Kind::nothing;
        // Only for `connect`: the agents whose entries to write, in list order.
        std::vector<Agent> agents{};

        static Primary connect(std::vector<Agent> agents) { return {.kind = Kind::connect, .agents = std::move(agents)}; }
        static Primary continueWithoutAgents() { return {.kind = Kind::continueWithoutAgents}; }
        static Primary nothing() { return {.kind = Kind::nothing}; }

        friend bool operator==(const Primary&, const Primary&) = default;
    };

    // `present` is kept in list order without repeats; no `checked` ticks every present agent.
    explicit ConnectState(Phase phase = Phase::scanning, const std::vector<Agent>& present = {},
                          std::optional<std::set<Agent>> checked = std::nullopt, std::set<Agent> connected = {},
                          std::map<Agent, std::string> failures = {});

    Phase phase;
    // Agents whose entries were written in this run.
    std::set<Agent> connected;
    // The failure text of each agent whose entries could not be written.
    std::map<Agent, std::string> failures;

    const std::vector<Agent>& present() const { return present_; }
    const std::set<Agent>& checked() const { return checked_; }

    // The scan's result: everything found is ticked, and what an earlier run wrote is forgotten.
    void found(const std::vector<Agent>& agents);
    // Only while the user chooses, and only for an agent that is there.
    void toggle(Agent agent);

    std::vector<Agent> toConnect() const;
    std::vector<Agent> missing() const;
    ConnectRow::Status status(Agent agent) const;
    // One row per agent, every agent listed.
    std::vector<ConnectRow> rows() const;
    // "Connected" or the failure text; none otherwise.
    std::optional<std::string> state(Agent agent) const;

    // Texts, rendered now. `title()` takes any length; the window passes a test against its column width.
    std::string title() const;
    std::string title(const std::function<bool(std::string_view)>& fits) const;
    std::string lede() const;

    bool offersLookAgain() const { return phase == Phase::found && present_.empty(); }
    bool showsChangeLine() const { return !present_.empty() && phase != Phase::scanning; }
    bool showsPrimary() const { return phase != Phase::scanning; }
    Primary primary() const;
    bool primaryEnabled() const;
    std::string primaryTitle() const;

    friend bool operator==(const ConnectState&, const ConnectState&) = default;

private:
    std::vector<Agent> present_;
    std::set<Agent> checked_;
};

} // namespace brevora
