/*
 * Models a usage event as a struct around one variant, with a small payload type for each kind of
 * event. Callers build events through the static factories, then read the reported form through
 * the name and the property map, which are computed from the payload on demand. Limits and wording
 * are therefore applied when the properties are built, while the payload keeps the values it was
 * given. Further static functions compare states and return the events or hook breaks that follow
 * from them. At the end, the hook-break cases get the words used for storing them.
 */
#pragma once

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/AgentLedger.hpp"
#include "BrevoraCore/Analytics/AnalyticsExerciseEnd.hpp"
#include "BrevoraCore/Analytics/AnalyticsOnboardingFinish.hpp"
#include "BrevoraCore/Analytics/AnalyticsSetting.hpp"
#include "BrevoraCore/Analytics/AnalyticsValue.hpp"
#include "BrevoraCore/Analytics/AnalyticsWord.hpp"
#include "BrevoraCore/ClaudeHooksBlock.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/Rating.hpp"
#include "BrevoraCore/HookFileState.hpp"
#include "BrevoraCore/Onboarding/OnboardingPage.hpp"
#include "BrevoraCore/Settings/Pace.hpp"
#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace brevora {

// Everything the application may report about its use. Each event has a fixed name and a fixed set of
// properties made only of Booleans, integers and closed words, so no free text can ever be reported.
struct AnalyticsEvent {
    // Reported as "onboarding" or "settings". The mapping tests for onboarding and treats
    // everything else as settings, so a third place would need its own branch there.
    enum class ConnectPlace { onboarding, settings };
    // Why an agent's hooks stopped working.
    enum class HookBreak { removed, hooksOff, invalidJSON };
    // Mapped by a single test for the hour, so any added length would be reported as "today" until
    // that mapping is extended.
    enum class PauseLength { hour, today };
    using ExerciseEnd = AnalyticsExerciseEnd;
    using OnboardingFinish = AnalyticsOnboardingFinish;
    using Setting = AnalyticsSetting;

    struct AppActive {
        // Held as given, even when negative or large; the limit of 0 to 5 is applied in
        // properties(). Two events with 6 and 7 agents thus compare unequal although both report
        // 5.
        std::int64_t agents = 0;
        bool promptTiming = false;
        bool paused = false;
        // Empty means that no pace is reported: the "pace" key is then missing, not filled with a
        // placeholder word.
        std::optional<Pace::Kind> pace;
        friend bool operator==(const AppActive&, const AppActive&) = default;
    };
    struct OnboardingStepViewed {
        OnboardingPage page;
        friend bool operator==(const OnboardingStepViewed&, const OnboardingStepViewed&) = default;
    };
    // Has the same content as OnboardingStepViewed but is its own type, because the variant and
    // the visitors tell events apart by type. The page is reported under "step" in both.
    struct OnboardingClosedEarly {
        OnboardingPage page;
        friend bool operator==(const OnboardingClosedEarly&, const OnboardingClosedEarly&) = default;
    };
    struct OnboardingFinished {
        // Built beforehand, normally by the finish type's `make`; its property map becomes the
        // event's map unchanged.
        OnboardingFinish finish;
        friend bool operator==(const OnboardingFinished&, const OnboardingFinished&) = default;
    };
    struct AgentConnected {
        Agent agent;
        ConnectPlace from;
        friend bool operator==(const AgentConnected&, const AgentConnected&) = default;
    };
    struct AgentDisconnected {
        Agent agent;
        friend bool operator==(const AgentDisconnected&, const AgentDisconnected&) = default;
    };
    // Carries one agent and one cause, the same pair that an entry of currentHookBreaks holds, so
    // such an entry can be passed to agentHookBroken directly.
    struct AgentHookBroken {
        Agent agent;
        HookBreak cause;
        friend bool operator==(const AgentHookBroken&, const AgentHookBroken&) = default;
    };
    struct ExerciseEnded {
        // Its constructor has already rounded the seconds and limited the day's position, so
        // unlike AppActive this payload holds the values as reported.
        ExerciseEnd end;
        friend bool operator==(const ExerciseEnded&, const ExerciseEnded&) = default;
    };
    // The three fields are reported as closed words under "exercise", "version" and "answer".
    struct ExerciseRated {
        MoveID move;
        VersionID version;
        Rating answer;
        friend bool operator==(const ExerciseRated&, const ExerciseRated&) = default;
    };
    struct Paused {
        PauseLength length;
        friend bool operator==(const Paused&, const Paused&) = default;
    };
    struct SettingChanged {
        // Names the setting and may carry its new value. The old value is not kept, so it cannot
        // be recovered from the event.
        Setting setting;
        friend bool operator==(const SettingChanged&, const SettingChanged&) = default;
    };
    // Has no fields, so any two of these events are equal and the property map is empty.
    struct AppFirstOpened {
        friend bool operator==(const AppFirstOpened&, const AppFirstOpened&) = default;
    };

    using Case = std::variant<AppActive, OnboardingStepViewed, OnboardingClosedEarly, OnboardingFinished,
                              AgentConnected, AgentDisconnected, AgentHookBroken, ExerciseEnded,
                              ExerciseRated, Paused, SettingChanged, AppFirstOpened>;

    // Decides both the name and the properties. A default-built event holds AppActive, the first
    // alternative, so putting another type first would change what an empty event means.
    Case payload;

    // The factories wrap their arguments in the matching payload type and check nothing. Using
    // them keeps callers independent of the variant's layout.
    static AnalyticsEvent appActive(std::int64_t agents, bool promptTiming, bool paused,
                                    std::optional<Pace::Kind> pace) {
        return {AppActive{agents, promptTiming, paused, pace}};
    }
    static AnalyticsEvent onboardingStepViewed(OnboardingPage page) { return {OnboardingStepViewed{page}}; }
    static AnalyticsEvent onboardingClosedEarly(OnboardingPage page) { return {OnboardingClosedEarly{page}}; }
    static AnalyticsEvent onboardingFinished(OnboardingFinish finish) {
        return {OnboardingFinished{std::move(finish)}};
    }
    static AnalyticsEvent agentConnected(Agent agent, ConnectPlace from) {
        return {AgentConnected{agent, from}};
    }
    static AnalyticsEvent agentDisconnected(Agent agent) { return {AgentDisconnected{agent}}; }
    static AnalyticsEvent agentHookBroken(Agent agent, HookBreak cause) {
        return {AgentHookBroken{agent, cause}};
    }
    static AnalyticsEvent exerciseEnded(ExerciseEnd end) { return {ExerciseEnded{std::move(end)}}; }
    // The two IDs are taken by value and moved in, so a caller that passes temporaries avoids a
    // copy.
    static AnalyticsEvent exerciseRated(MoveID move, VersionID version, Rating answer) {
        return {ExerciseRated{std::move(move), std::move(version), answer}};
    }
    static AnalyticsEvent paused(PauseLength length) { return {Paused{length}}; }
    static AnalyticsEvent settingChanged(Setting setting) { return {SettingChanged{std::move(setting)}}; }
    static AnalyticsEvent appFirstOpened() { return {AppFirstOpened{}}; }

    // The word comes from a fixed text chosen by the payload's type; field values have no
    // influence on it.
    AnalyticsWord nameWord() const;
    std::string name() const { return nameWord().text(); }
    // The event's own properties, built anew on every call.
    std::map<std::string, AnalyticsValue> properties() const;

    // One `settingChanged` per difference, in a fixed order: focus, fitness, band, dumbbells, floor, working
    // days, start, end, sound, prompt timing, hidden moves, exercises a day, minutes between.
    static std::vector<AnalyticsEvent> settingChanges(const UserSettings& old, const UserSettings& now);
    // None when both states are equal; otherwise the event carries `now`. A change from false to
    // true gives one event with true.
    static std::optional<AnalyticsEvent> openAtLoginChanged(bool was, bool now);
    // None when the agent's hooks were already in place before connecting, or the ledger already counts it.
    static std::optional<AnalyticsEvent> newConnection(Agent agent, ConnectPlace from,
                                                       const AgentLedger& ledger, HookFileState file);
    // The hooks of the present agents that stopped working, in `Agent` order.
    static std::map<Agent, HookBreak> currentHookBreaks(const std::set<Agent>& connected,
                                                        const std::set<Agent>& present,
                                                        const std::map<Agent, HookFileState>& files,
                                                        const std::optional<ClaudeHooksBlock>& claudeBlock);

    // Equal means the same alternative with equal fields, so a viewed step and an early close on
    // the same page differ.
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

// The words the stored hook-break map keeps: the case names.
template <> struct EnumCases<AnalyticsEvent::HookBreak> {
    static constexpr std::string_view typeName = "HookBreak";
    // Renaming a word here would leave maps stored earlier with a word that matches no case. A
    // fourth cause needs the array size raised as well as its own line, and a reported word in the
    // event's source file.
    static constexpr std::array<std::pair<AnalyticsEvent::HookBreak, std::string_view>, 3> cases{{
        {AnalyticsEvent::HookBreak::removed, "removed"},
        {AnalyticsEvent::HookBreak::hooksOff, "hooksOff"},
        {AnalyticsEvent::HookBreak::invalidJSON, "invalidJSON"},
    }};
};

} // namespace brevora
