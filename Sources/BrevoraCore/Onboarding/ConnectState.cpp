/*
 * Holds the connect page's state and works out its rows, texts and primary button afresh on each
 * call. `found` starts a round, `toggle` edits the ticks, and `toConnect` turns them into the list
 * the primary action carries. After that the results arrive in `connected` and `failures`, which
 * `status` reads for each row. The order of agents comes from `allCases`, whatever order the
 * caller used.
 */
#include "BrevoraCore/Onboarding/ConnectState.hpp"

#include <algorithm>

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/ConnectCopy.hpp"

namespace brevora {

namespace {

// Walks all agents rather than the input, so the order is fixed and an agent passed twice is kept
// once.
std::vector<Agent> inListOrder(const std::vector<Agent>& agents) {
    std::vector<Agent> ordered;
    for (Agent agent : allCases<Agent>())
        if (std::ranges::find(agents, agent) != agents.end()) ordered.push_back(agent);
    return ordered;
}

} // namespace

// `checked_` may read `present_` here because the class declares `present_` first; swapping the
// two declarations would break the default ticks. An empty set passed as `checked` ticks nothing,
// unlike passing no set.
ConnectState::ConnectState(Phase phase, const std::vector<Agent>& present, std::optional<std::set<Agent>> checked,
                           std::set<Agent> connected, std::map<Agent, std::string> failures)
    : phase(phase), connected(std::move(connected)), failures(std::move(failures)), present_(inListOrder(present)),
      checked_(checked ? std::move(*checked) : std::set<Agent>(present_.begin(), present_.end())) {}

void ConnectState::found(const std::vector<Agent>& agents) {
    present_ = inListOrder(agents);
    checked_ = std::set<Agent>(present_.begin(), present_.end());
    // `status` looks at the results before the ticks, so a leftover entry would hide the new check
    // box.
    connected.clear();
    failures.clear();
    phase = Phase::found;
}

void ConnectState::toggle(Agent agent) {
    // Ignored outside the choosing phase, so the ticks stay put while entries are being written.
    if (phase != Phase::found || std::ranges::find(present_, agent) == present_.end()) return;
    // `erase` returns how many it removed; zero means the agent was not ticked, so it is ticked
    // now.
    if (!checked_.erase(agent)) checked_.insert(agent);
}

// Goes through `present_`, which gives list order and drops a ticked agent that is not there.
std::vector<Agent> ConnectState::toConnect() const {
    std::vector<Agent> agents;
    for (Agent agent : present_)
        if (checked_.contains(agent)) agents.push_back(agent);
    return agents;
}

std::vector<Agent> ConnectState::missing() const {
    std::vector<Agent> agents;
    for (Agent agent : allCases<Agent>())
        if (std::ranges::find(present_, agent) == present_.end()) agents.push_back(agent);
    return agents;
}

ConnectRow::Status ConnectState::status(Agent agent) const {
    using Status = ConnectRow::Status;
    // The order of these checks matters: while scanning nothing is known yet, a missing agent has
    // no other status, and an agent in both `connected` and `failures` shows as connected.
    if (phase == Phase::scanning) return Status::looking();
    if (std::ranges::find(present_, agent) == present_.end()) return Status::notOnThisMac();
    if (connected.contains(agent)) return Status::connected();
    if (const auto failure = failures.find(agent); failure != failures.end()) return Status::failed(failure->second);
    return Status::found(checked_.contains(agent));
}

std::vector<ConnectRow> ConnectState::rows() const {
    std::vector<ConnectRow> rows;
    for (Agent agent : allCases<Agent>()) rows.push_back({.agent = agent, .status = status(agent)});
    return rows;
}

// Unlike `status`, this looks at neither the phase nor the present agents, only at the recorded
// results.
std::optional<std::string> ConnectState::state(Agent agent) const {
    if (connected.contains(agent)) return Strings::Onboarding::Connect::connected();
    if (const auto failure = failures.find(agent); failure != failures.end()) return failure->second;
    return std::nullopt;
}

std::string ConnectState::title() const {
    return title([](std::string_view) { return true; });
}

std::string ConnectState::title(const std::function<bool(std::string_view)>& fits) const {
    if (phase == Phase::scanning) return Strings::Onboarding::Connect::looking();
    return OnboardingCopy::Connect::title(present_, fits);
}

std::string ConnectState::lede() const {
    // While scanning, an empty list only means no answer yet, so the text for no agents waits
    // until the scan is over.
    if (phase == Phase::scanning || !present_.empty()) return Strings::Onboarding::Connect::lede();
    return Strings::Onboarding::Connect::ledeNone();
}

// `primaryTitle` repeats this choice by phase, so a change here needs its match there, or the
// label and the action part ways.
ConnectState::Primary ConnectState::primary() const {
    switch (phase) {
    case Phase::scanning:
    case Phase::connecting: return Primary::nothing();
    case Phase::found:
        // Nothing found lets the user go on without agents; agents found but none ticked leaves
        // the button disabled.
        if (present_.empty()) return Primary::continueWithoutAgents();
        if (auto agents = toConnect(); !agents.empty()) return Primary::connect(std::move(agents));
        return Primary::nothing();
    // With something connected the page is already on its way to the next one.
    case Phase::done: return connected.empty() ? Primary::continueWithoutAgents() : Primary::nothing();
    }
    return Primary::nothing();
}

bool ConnectState::primaryEnabled() const { return primary().kind != Primary::Kind::nothing; }

std::string ConnectState::primaryTitle() const {
    switch (phase) {
    case Phase::scanning: return Strings::Onboarding::Connect::chooseAnAgent();
    case Phase::found:
        if (present_.empty()) return Strings::Onboarding::Connect::continueWithoutAgents();
        // With nothing ticked this gives the prompt to choose an agent, matching the disabled
        // button.
        return OnboardingCopy::Connect::connect(toConnect());
    case Phase::connecting: return Strings::Onboarding::Connect::connecting();
    case Phase::done:
        if (connected.empty()) return Strings::Onboarding::Connect::continueWithoutAgents();
        // Keeps the label from the connecting phase, so it does not change just before the page
        // moves on.
        return Strings::Onboarding::Connect::connecting();
    }
    return {};
}

} // namespace brevora
