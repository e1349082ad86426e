/*
 * Gives each usage event its reported name and properties, and works out which events a change of
 * state calls for. Two visitors over the payload variant do the first part: one picks the name,
 * the other builds the property map, handing over to the finish, end and setting types where those
 * carry the details. The second part compares old and new settings, login states or hook file
 * states and returns events or causes. Nothing here sends or stores anything, so passing the
 * results on is the caller's task.
 */
#include "BrevoraCore/Analytics/AnalyticsEvent.hpp"

#include "BrevoraCore/Analytics/AnalyticsVocabulary.hpp"

#include <algorithm>

namespace brevora {

namespace {

using Properties = std::map<std::string, AnalyticsValue>;

AnalyticsValue word(const char* text) {
    return AnalyticsValue::word(AnalyticsWord::constant(text));
}

// These are the reported words, which differ from the stored ones in EnumCases: hooksOff is
// reported as "hooks_off" but kept as "hooksOff".
const char* hookBreakWord(AnalyticsEvent::HookBreak cause) {
    switch (cause) {
    case AnalyticsEvent::HookBreak::removed:
        return "removed";
    case AnalyticsEvent::HookBreak::hooksOff:
        return "hooks_off";
    case AnalyticsEvent::HookBreak::invalidJSON:
        return "invalid_json";
    }
    // Reached only by a value outside the three cases, for instance one made by a cast.
    return "unknown";
}

// std::visit needs an overload for every alternative of the variant, so a new event type does not
// compile until it has a name here and properties below.
struct NameOf {
    const char* operator()(const AnalyticsEvent::AppActive&) const { return "app_active"; }
    const char* operator()(const AnalyticsEvent::OnboardingStepViewed&) const {
        return "onboarding_step_viewed";
    }
    const char* operator()(const AnalyticsEvent::OnboardingClosedEarly&) const {
        return "onboarding_closed_early";
    }
    const char* operator()(const AnalyticsEvent::OnboardingFinished&) const { return "onboarding_finished"; }
    const char* operator()(const AnalyticsEvent::AgentConnected&) const { return "agent_connected"; }
    const char* operator()(const AnalyticsEvent::AgentDisconnected&) const { return "agent_disconnected"; }
    const char* operator()(const AnalyticsEvent::AgentHookBroken&) const { return "agent_hook_broken"; }
    const char* operator()(const AnalyticsEvent::ExerciseEnded&) const { return "exercise_ended"; }
    const char* operator()(const AnalyticsEvent::ExerciseRated&) const { return "exercise_rated"; }
    const char* operator()(const AnalyticsEvent::Paused&) const { return "paused"; }
    const char* operator()(const AnalyticsEvent::SettingChanged&) const { return "setting_changed"; }
    const char* operator()(const AnalyticsEvent::AppFirstOpened&) const { return "app_first_opened"; }
};

struct PropertiesOf {
    Properties operator()(const AnalyticsEvent::AppActive& event) const {
        // The count is limited here and not in the event itself: 7 agents are reported as 5, and
        // -1 as 0.
        Properties properties{
            {"agents", AnalyticsValue::int_(std::clamp<std::int64_t>(event.agents, 0, 5))},
            {"prompt_timing", AnalyticsValue::bool_(event.promptTiming)},
            {"paused", AnalyticsValue::bool_(event.paused)},
        };
        // Without a pace the key is left out altogether, so a reader of the properties must expect
        // three or four keys.
        if (event.pace) properties.emplace("pace", AnalyticsValue::word(analyticsWord(*event.pace)));
        return properties;
    }
    Properties operator()(const AnalyticsEvent::OnboardingStepViewed& event) const {
        return {{"step", AnalyticsValue::word(analyticsWord(event.page))}};
    }
    Properties operator()(const AnalyticsEvent::OnboardingClosedEarly& event) const {
        return {{"step", AnalyticsValue::word(analyticsWord(event.page))}};
    }
    Properties operator()(const AnalyticsEvent::OnboardingFinished& event) const {
        return event.finish.properties();
    }
    Properties operator()(const AnalyticsEvent::AgentConnected& event) const {
        return {{"agent", AnalyticsValue::word(analyticsWord(event.agent))},
                {"from",
                 word(event.from == AnalyticsEvent::ConnectPlace::onboarding ? "onboarding" : "settings")}};
    }
    Properties operator()(const AnalyticsEvent::AgentDisconnected& event) const {
        return {{"agent", AnalyticsValue::word(analyticsWord(event.agent))}};
    }
    Properties operator()(const AnalyticsEvent::AgentHookBroken& event) const {
        return {{"agent", AnalyticsValue::word(analyticsWord(event.agent))},
                {"cause", word(hookBreakWord(event.cause))}};
    }
    Properties operator()(const AnalyticsEvent::ExerciseEnded& event) const { return event.end.properties(); }
    Properties operator()(const AnalyticsEvent::ExerciseRated& event) const {
        return {{"exercise", AnalyticsValue::word(analyticsWord(event.move))},
                {"version", AnalyticsValue::word(analyticsWord(event.version))},
                {"answer", AnalyticsValue::word(analyticsWord(event.answer))}};
    }
    Properties operator()(const AnalyticsEvent::Paused& event) const {
        return {{"length", word(event.length == AnalyticsEvent::PauseLength::hour ? "hour" : "today")}};
    }
    Properties operator()(const AnalyticsEvent::SettingChanged& event) const {
        return event.setting.properties();
    }
    // The name alone says everything, so the map is empty.
    Properties operator()(const AnalyticsEvent::AppFirstOpened&) const { return {}; }
};

} // namespace

AnalyticsWord AnalyticsEvent::nameWord() const {
    return AnalyticsWord::constant(std::visit(NameOf{}, payload));
}

std::map<std::string, AnalyticsValue> AnalyticsEvent::properties() const {
    return std::visit(PropertiesOf{}, payload);
}

// Compares field by field and reports the new value where the setting carries one. Two equal
// settings give an empty list, and one save that alters several fields gives several events.
std::vector<AnalyticsEvent> AnalyticsEvent::settingChanges(const UserSettings& old, const UserSettings& now) {
    std::vector<AnalyticsEvent> changes;
    const auto add = [&changes](Setting setting) { changes.push_back(settingChanged(std::move(setting))); };
    if (old.focus() != now.focus()) add(Setting::focus());
    if (old.fitness != now.fitness) add(Setting::howActive(now.fitness));
    if (old.kit.band != now.kit.band) add(Setting::band(now.kit.band));
    if (old.kit.dumbbells != now.kit.dumbbells) add(Setting::dumbbells(now.kit.dumbbells));
    if (old.kit.floor != now.kit.floor) add(Setting::floor(now.kit.floor));
    if (old.schedule.workDays != now.schedule.workDays) add(Setting::days());
    // Any difference in the start is reported, but the event only says whether there is a start
    // now: moving it from one time to another gives true, clearing it gives false.
    if (old.schedule.from != now.schedule.from) add(Setting::from(now.schedule.from.has_value()));
    if (old.schedule.until != now.schedule.until) add(Setting::until());
    if (old.sound != now.sound) add(Setting::sound(now.sound));
    if (old.usePromptText != now.usePromptText) add(Setting::promptTiming(now.usePromptText));
    // The direction comes from the sizes: going from 2 hidden moves to 3 gives true, from 3 to 2
    // gives false. Which move it was is not passed on.
    if (old.hiddenMoves != now.hiddenMoves)
        add(Setting::hiddenExercise(now.hiddenMoves.size() > old.hiddenMoves.size()));
    // The count and the minutes are compared separately, so one change of pace can add two events.
    if (old.pace.count() != now.pace.count()) add(Setting::exercisesADay(now.pace.count()));
    if (old.pace.minutesBetween() != now.pace.minutesBetween())
        add(Setting::timeBetween(now.pace.minutesBetween()));
    return changes;
}

// The login state is not among the fields that settingChanges compares, so a change to it has to
// be reported through this call.
std::optional<AnalyticsEvent> AnalyticsEvent::openAtLoginChanged(bool was, bool now) {
    if (was == now) return std::nullopt;
    return settingChanged(Setting::openAtLogin(now));
}

std::optional<AnalyticsEvent> AnalyticsEvent::newConnection(Agent agent, ConnectPlace from,
                                                            const AgentLedger& ledger, HookFileState file) {
    // Either condition alone is enough to stay silent. The file state and ledger must be those
    // from before connecting; a state read after the hooks were written could already be `ours`
    // and hide a new connection.
    if (file == HookFileState::ours || ledger.connected.contains(agent)) return std::nullopt;
    return agentConnected(agent, from);
}

std::map<Agent, AnalyticsEvent::HookBreak>
AnalyticsEvent::currentHookBreaks(const std::set<Agent>& connected, const std::set<Agent>& present,
                                  const std::map<Agent, HookFileState>& files,
                                  const std::optional<ClaudeHooksBlock>& claudeBlock) {
    std::map<Agent, HookBreak> breaks;
    for (const auto agent : allCases<Agent>()) {
        // An agent that is not present is skipped even when it is still connected, so its missing
        // hook file does not count as a break.
        if (!present.contains(agent)) continue;
        const auto found = files.find(agent);
        // An agent without an entry in the map is treated as having no hook file, which is a break
        // if it is connected.
        const auto state = found == files.end() ? HookFileState::missing : found->second;
        const bool isConnected = connected.contains(agent);
        // The branches exclude each other, so an agent has at most one cause. The first two need a
        // connected agent; the last does not, so Claude with its hooks in place and a block is
        // listed as hooksOff even when it is not in the connected set.
        if (isConnected && state == HookFileState::missing)
            breaks.emplace(agent, HookBreak::removed);
        else if (isConnected && state == HookFileState::unreadable)
            breaks.emplace(agent, HookBreak::invalidJSON);
        else if (agent == Agent::claude && state == HookFileState::ours && claudeBlock)
            breaks.emplace(agent, HookBreak::hooksOff);
    }
    return breaks;
}

} // namespace brevora
