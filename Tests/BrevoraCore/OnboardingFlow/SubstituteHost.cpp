/*
 * Stands in for the onboarding's host with plain data held in memory: settings, the agents
 * present, those connected and those set to fail. Most calls report themselves through say before
 * they answer or store anything, so say must be set before the host is used.
 */
#include "SubstituteHost.hpp"

#include <algorithm>

namespace brevora::testing {

namespace {
std::string names(const std::vector<Agent>& agents) {
    std::string text;
    for (const auto agent : agents) text += (text.empty() ? "" : ",") + std::string(rawValue(agent));
    return "[" + text + "]";
}

// The fields the onboarding writes, as "name=value" for those that differ.
std::string difference(const UserSettings& before, const UserSettings& after) {
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    if (before.onboarding != after.onboarding) add("onboarding=" + std::string(rawValue(after.onboarding)));
    if (before.focus() != after.focus()) {
        std::string areas;
        for (const auto area : after.focus()) areas += (areas.empty() ? "" : ",") + std::string(rawValue(area));
        add("focus=[" + areas + "]");
    }
    if (before.fitness != after.fitness) add("fitness=" + std::string(rawValue(after.fitness)));
    // One differing part prints all three parts of the kit.
    if (before.kit != after.kit)
        add("kit=band:" + std::to_string(after.kit.band) + ",dumbbells:" + std::string(rawValue(after.kit.dumbbells)) +
            ",floor:" + std::to_string(after.kit.floor));
    // Gives only the number of days: swapping one day for another among five still reads
    // "workDays=5".
    if (before.schedule.workDays != after.schedule.workDays) add("workDays=" + std::to_string(after.schedule.workDays.size()));
    if (before.schedule.from != after.schedule.from)
        add("from=" + (after.schedule.from ? std::to_string(*after.schedule.from) : std::string("any")));
    if (before.schedule.until != after.schedule.until) add("until=" + std::to_string(after.schedule.until));
    if (before.openAtLogin != after.openAtLogin) add("openAtLogin=" + std::to_string(after.openAtLogin));
    return text.empty() ? "unchanged" : text;
}
} // namespace

void SubstituteHost::updateSettings(const std::function<void(UserSettings&)>& edit) {
    // The edit works on a copy so that old and new can be compared. The new settings are stored
    // last, so during say current still holds the old ones.
    auto next = current;
    edit(next);
    say("host settings " + difference(current, next));
    current = next;
}

std::vector<Agent> SubstituteHost::agentsOnThisMac() {
    say("host agentsOnThisMac " + names(onThisMachine));
    return onThisMachine;
}

std::optional<std::string> SubstituteHost::connectForOnboarding(Agent agent) {
    say("host connect " + std::string(rawValue(agent)));
    // A listed agent fails on every attempt until its entry is removed, and the message is
    // returned without adding the agent to connected. An empty result means success; connecting
    // twice keeps a single entry.
    if (const auto it = failing.find(agent); it != failing.end()) return it->second;
    if (std::ranges::find(connected, agent) == connected.end()) connected.push_back(agent);
    return std::nullopt;
}

// Reports nothing through say, so asking for a preview leaves no trace.
HookChangePreview SubstituteHost::hookChangePreview(Agent agent) const {
    // Codex's entry runs to three lines, every other agent's to ten.
    const int lines = agent == Agent::codex ? 3 : 10;
    std::string entry;
    // The break goes before every line but the first, so three lines hold two breaks and none at
    // the end.
    for (int line = 0; line < lines; ++line) entry += (line ? "\n" : "") + std::string("line");
    return {.agent = agent, .path = "~/." + std::string(rawValue(agent)), .entry = entry, .backupName = std::nullopt};
}

// Keeps no state: a repeated "on" is reported again.
void SubstituteHost::setOnboardingListening(bool listening) {
    say(std::string("host listening ") + (listening ? "on" : "off"));
}

} // namespace brevora::testing
