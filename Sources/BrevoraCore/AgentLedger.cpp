/*
 * Keeps per-agent history and works out whether Codex has run our entries where they now sit.
 * Events arrive through `record` and placements through `noteCodexPlacement`; `codexVerified`
 * compares the times the two leave behind, and `codexWait` turns the result into what is still
 * missing. Before a placement or the hearing times are overwritten or erased, a verified placement
 * is copied aside, so a later return to it is recognised. `Store` maps the whole ledger to
 * defaults keys and back.
 */
#include "BrevoraCore/AgentLedger.hpp"

#include <algorithm>
#include <vector>

namespace brevora {

void AgentLedger::record(const HookEvent& event, Date at) {
    heardFrom.insert(event.agent);
    heardAt[event.agent] = at;
    if (event.kind == HookEvent::Kind::promptSubmitted) lastPromptAt[event.agent] = at;
    // Must follow the update of `heardAt`, which decides whether the current placement counts as
    // verified.
    if (event.agent == Agent::codex) rememberVerifiedPlacement();
}

void AgentLedger::rememberVerifiedPlacement() {
    // An unverified, unknown or empty placement leaves the remembered one untouched.
    if (!codexVerified()) return;
    if (!codexPlacement || codexPlacement->empty()) return;
    codexVerifiedPlacement = codexPlacement;
}

void AgentLedger::noteCodexPlacement(const std::optional<std::string>& placement, Date at) {
    if (!placement) return;
    // Has to run before the change below, while the old placement and its verdict still belong
    // together. With "A" verified and "B" noted at time 100, "A" is remembered, and Codex is
    // unverified until heard after 100. If "A" then comes back, Codex waits only for a prompt.
    rememberVerifiedPlacement();
    // A first placement is no change: Codex heard before it still counts as verified.
    if (codexPlacement && *codexPlacement != *placement) codexEntriesChangedAt = at;
    codexPlacement = placement;
}

// The last prompt time and both placements outlive a disconnection; what was heard does not, so a
// reconnected Codex has to be heard again.
void AgentLedger::disconnected(Agent agent) {
    // Needs `heardFrom` and `heardAt`, so it comes before they are erased.
    if (agent == Agent::codex) rememberVerifiedPlacement();
    connected.erase(agent);
    heardFrom.erase(agent);
    heardAt.erase(agent);
    if (agent == Agent::codex) codexEntriesChangedAt.reset();
}

void AgentLedger::eraseHistory() { lastPromptAt.clear(); }

bool AgentLedger::codexVerified() const {
    if (!heardFrom.contains(Agent::codex)) return false;
    if (!codexEntriesChangedAt) return true;
    const auto heard = heardAt.find(Agent::codex);
    // Heard at an unknown time counts as heard before any change, and so as unverified.
    const Date last = heard == heardAt.end() ? Date::distantPast() : heard->second;
    // Strictly later: an event stamped at the very moment of the change does not verify the new
    // placement.
    return last > *codexEntriesChangedAt;
}

std::optional<AgentLedger::CodexWait> AgentLedger::codexWait() const {
    if (codexVerified()) return std::nullopt;
    // Codex already ran our entries at this same placement, so it only has to be used again. An
    // unknown or empty placement falls through to `trust`.
    if (codexPlacement && !codexPlacement->empty() && codexPlacement == codexVerifiedPlacement)
        return CodexWait::prompt;
    return CodexWait::trust;
}

namespace {

DefaultsValue agentArray(const std::set<Agent>& agents) {
    std::vector<std::string> names;
    for (const Agent agent : agents) names.emplace_back(rawValue(agent));
    // Sorted by name, so the stored order does not depend on the order of the enum: "copilot"
    // comes before "cursor" here, though the enum has them the other way round.
    std::sort(names.begin(), names.end());
    DefaultsValue::Array array;
    for (auto& name : names) array.emplace_back(std::move(name));
    return array;
}

DefaultsValue dateDictionary(const std::map<Agent, Date>& dates) {
    DefaultsValue::Dictionary dictionary;
    for (const auto& [agent, date] : dates) dictionary.emplace(std::string(rawValue(agent)), date);
    return dictionary;
}

// Skips items that are not strings and names that match no agent, keeping the rest.
std::set<Agent> agentsFrom(const DefaultsValue::Array& array) {
    std::set<Agent> agents;
    for (const auto& item : array)
        if (const auto* name = item.get<std::string>())
            if (const auto agent = enumFromRaw<Agent>(*name)) agents.insert(*agent);
    return agents;
}

std::optional<std::set<Agent>> agentsUnder(const UserDefaults& defaults, const char* key) {
    const auto value = defaults.value(key);
    // Points into `value`, which therefore has to stay in scope while the array is read.
    const auto* array = value ? value->get<DefaultsValue::Array>() : nullptr;
    if (!array) return std::nullopt;
    return agentsFrom(*array);
}

std::map<Agent, Date> datesUnder(const UserDefaults& defaults, const char* key) {
    std::map<Agent, Date> dates;
    const auto value = defaults.value(key);
    const auto* dictionary = value ? value->get<DefaultsValue::Dictionary>() : nullptr;
    if (!dictionary) return dates;
    for (const auto& [name, item] : *dictionary) {
        const auto agent = enumFromRaw<Agent>(name);
        const auto* date = item.get<Date>();
        // One unknown agent or non-date value loses only its own entry.
        if (agent && date) dates.emplace(*agent, *date);
    }
    return dates;
}

std::optional<std::string> stringUnder(const UserDefaults& defaults, const char* key) {
    const auto value = defaults.value(key);
    const auto* text = value ? value->get<std::string>() : nullptr;
    if (!text) return std::nullopt;
    return *text;
}

} // namespace

std::optional<AgentLedger> AgentLedger::Store::load() const {
    const auto value = defaults_.value(connectedKey);
    const auto* array = value ? value->get<DefaultsValue::Array>() : nullptr;
    if (!array) return std::nullopt;
    // A list holding anything but names was not written by `save`.
    for (const auto& item : *array)
        if (!item.get<std::string>()) return std::nullopt;

    // From here on a missing or mistyped key leaves its field empty and does not fail the load.
    AgentLedger ledger;
    ledger.connected = agentsFrom(*array);
    ledger.lastPromptAt = datesUnder(defaults_, lastPromptKey);
    ledger.heardAt = datesUnder(defaults_, heardAtKey);
    ledger.heardFrom = agentsUnder(defaults_, heardFromKey).value_or(std::set<Agent>{});
    ledger.codexPlacement = stringUnder(defaults_, codexPlacementKey);
    ledger.codexVerifiedPlacement = stringUnder(defaults_, codexVerifiedPlacementKey);
    if (const auto changed = defaults_.value(codexEntriesChangedAtKey))
        if (const auto* date = changed->get<Date>()) ledger.codexEntriesChangedAt = *date;
    return ledger;
}

void AgentLedger::Store::save(const AgentLedger& ledger) {
    auto optionalString = [](const std::optional<std::string>& text) -> std::optional<DefaultsValue> {
        if (!text) return std::nullopt;
        return DefaultsValue(*text);
    };
    std::optional<DefaultsValue> changedAt;
    if (ledger.codexEntriesChangedAt) changedAt = DefaultsValue(*ledger.codexEntriesChangedAt);
    // An empty set or map is still written, as an empty value. `load` therefore tells a ledger
    // with no connected agents from one that was never saved.
    defaults_.apply({
        {connectedKey, agentArray(ledger.connected)},
        {lastPromptKey, dateDictionary(ledger.lastPromptAt)},
        {heardFromKey, agentArray(ledger.heardFrom)},
        {heardAtKey, dateDictionary(ledger.heardAt)},
        {codexPlacementKey, optionalString(ledger.codexPlacement)},
        {codexEntriesChangedAtKey, changedAt},
        {codexVerifiedPlacementKey, optionalString(ledger.codexVerifiedPlacement)},
    });
}

} // namespace brevora
