/*
 * Turns a snapshot of the engine and its settings into a finished tray menu. fromEngine takes the
 * snapshot, and the constructor first settles whether the application is running, paused or off.
 * The state line, counts and controls follow from that state, the notice from the input alone, and
 * the entries, icon and footer are put together from these pieces. When a pause action is chosen,
 * pausedUntil gives the end time that a later snapshot can carry back in.
 */
#include "BrevoraCore/Menu/MenuModel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "BrevoraCore/AgentRow.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Localization/Generated/MenuStrings.hpp"

namespace brevora {

namespace {

using State = MenuModel::State;
using Action = MenuModel::Action;
using Item = MenuModel::Item;
using Entry = MenuModel::Entry;
using Input = MenuModel::Input;
namespace Texts = Strings::Menu;

// 04:00 wall time of the day after the instant's logical day, so a pause for today survives a clock change.
Date nextDayStart(Date at, const Calendar& calendar) {
    return LogicalDay(at, calendar).next().start(calendar);
}

// A schedule that is off wins over any pause. Otherwise the later of the two ends still ahead
// counts: at 10:00, a pause until 11:00 and a backoff until 10:30 give paused until 11:00. An end
// equal to now is already over.
State makeState(const Input& in) {
    if (const std::optional<OffUntil> off = in.settings.schedule.offUntil(in.now, in.calendar)) return State::offUntil(*off);
    std::optional<Date> until;
    for (const std::optional<Date>& end : {in.settings.pausedUntil, in.backoffUntil})
        if (end && *end > in.now && (!until || *end > *until)) until = end;
    if (!until) return State::running();
    // An end within a second of the next day's start reads as a pause for today, however it came
    // about: one hour taken at 03:00 ends at 04:00 and is worded that way too.
    return State::paused(*until, std::abs(nextDayStart(in.now, in.calendar) - *until) < 1);
}

std::optional<std::string> makeStateLine(const State& state, const Input& in) {
    const auto time = [&in](Date date) { return clockString(in.clock, date, in.calendar); };
    switch (state.kind) {
    case State::Kind::running: return std::nullopt;
    case State::Kind::paused:
        return state.forToday ? Texts::State::pausedForToday() : Texts::State::pausedUntil(time(state.until));
    case State::Kind::off: break;
    }
    // Only the off state gets this far, so `off` must hold a value. The time kind must also carry
    // a moment and the weekday kind a day; for tomorrow and weekday the moment is optional and
    // picks the wording.
    const OffUntil& off = *state.off;
    switch (off.kind()) {
    case OffUntil::Kind::time: return Texts::State::offUntilTime(time(*off.at()));
    case OffUntil::Kind::tomorrow:
        return off.at() ? Texts::State::offUntilTomorrowAt(time(*off.at())) : Texts::State::offUntilTomorrow();
    case OffUntil::Kind::weekday: {
        const std::string_view day = caseName(*off.day());
        return off.at() ? Texts::State::offUntilDayAt(day, time(*off.at())) : Texts::State::offUntilDay(day);
    }
    case OffUntil::Kind::never: break;
    }
    return Texts::State::off();
}

// The target is shown only while running; when paused or off, just the work done counts. With
// nothing done and a target of 4 the text is "up to 4", and with both at 0 this part is left out.
std::vector<std::string> makeCountParts(const State& state, const Input& in) {
    std::vector<std::string> parts;
    const int done = in.status.done;
    const std::optional<int> shown = in.status.shownTarget;
    if (state.kind == State::Kind::running && shown) {
        // The target shown never falls below what is already done.
        const int target = std::max(done, *shown);
        // With 5 done and a target of 3, the raised target makes this 5 of 5.
        if (done > 0)
            parts.push_back(Texts::Count::doneOfTarget(done, target));
        else if (*shown > 0)
            parts.push_back(Texts::Count::upTo(target));
    } else if (done > 0) {
        parts.push_back(Texts::Count::doneToday(done));
    }
    if (in.completedThisWeek > 0) parts.push_back(Texts::Count::thisWeek(in.completedThisWeek));
    return parts;
}

// Folds from the back, so a, b, c becomes join(a, join(b, c)) and the localized text decides what
// stands between the parts. A single part is returned unchanged.
std::optional<std::string> joined(const std::vector<std::string>& parts) {
    if (parts.empty()) return std::nullopt;
    std::string result = parts.back();
    for (auto part = parts.rbegin() + 1; part != parts.rend(); ++part) result = Texts::Count::join(*part, result);
    return result;
}

// At most one notice is shown, and the order of the checks is its priority: unfinished setup hides
// broken agents, and those hide an update. A single broken agent can be reconnected directly,
// while several lead to the agents pane.
std::optional<Item> makeNotice(const Input& in) {
    const std::string warning(AgentRow::warningSymbol);
    if (in.settings.onboarding != OnboardingStep::finished)
        return Item{Texts::Notice::finishSetup(), Action::of(Action::Kind::finishSetup)};
    if (in.brokenAgents.size() == 1) {
        const Agent agent = in.brokenAgents.front();
        return Item{Texts::Notice::reconnectAgent(displayName(agent)), Action::reconnect(agent), warning};
    }
    if (in.brokenAgents.size() > 1)
        return Item{Texts::Notice::reconnectAgents(static_cast<std::int64_t>(in.brokenAgents.size())),
                    Action::openPane(WindowPane::agents), warning};
    // No agent is broken at this point, so an empty list means there is nothing to reconnect and a
    // first agent is asked for.
    if (in.connectedAgents.empty())
        return Item{Texts::Notice::connectAgent(), Action::openPane(WindowPane::agents)};
    if (in.updateAvailable) return Item{Texts::Notice::updateAvailable(), Action::of(Action::Kind::showUpdate)};
    return std::nullopt;
}

Item resumeItem() { return {Texts::Item::resume(), Action::of(Action::Kind::resume)}; }
Item pauseForOneHourItem() { return {Texts::Item::pauseForOneHour(), Action::of(Action::Kind::pauseForOneHour)}; }

std::vector<Item> makeControls(const State& state) {
    switch (state.kind) {
    case State::Kind::paused: return {resumeItem()};
    case State::Kind::off: return {{Texts::Item::changeSchedule(), Action::openPane(WindowPane::schedule)}};
    case State::Kind::running: break;
    }
    return {pauseForOneHourItem(), {Texts::Item::pauseForToday(), Action::of(Action::Kind::pauseForToday)}};
}

} // namespace

// Members are initialized in the order of their declaration, not of this list. `state` must
// therefore be declared before `stateLine`, `countLine` and `controls`, which read it.
MenuModel::MenuModel(const Input& input)
    : state(makeState(input)), stateLine(makeStateLine(state, input)),
      countLine(joined(makeCountParts(state, input))), notice(makeNotice(input)), controls(makeControls(state)) {
    // Before onboarding is finished the state and the counts would speak of a routine not yet set up.
    const std::size_t top = entries.size();
    // Whatever the state: the user should know why the settings look fresh and why changes won't last.
    if (input.settingsUnavailable) entries.push_back(Entry::status(Texts::State::settingsUnavailable()));
    if (input.settings.onboarding == OnboardingStep::finished) {
        if (stateLine) entries.push_back(Entry::status(*stateLine));
        if (countLine) entries.push_back(Entry::status(*countLine));
    }
    if (notice) entries.push_back(Entry::of(*notice));
    // The separator is added only if a status or notice came before it, so the controls are not
    // preceded by a stray line.
    if (entries.size() > top) entries.push_back(Entry::separator());
    for (const Item& control : controls) entries.push_back(Entry::of(control));
    entries.push_back(Entry::separator());
    entries.push_back(Entry::of({Texts::Item::settings(), Action::of(Action::Kind::settings), std::nullopt, ","}));
    entries.push_back(Entry::of({Texts::Item::quit(), Action::of(Action::Kind::quit), std::nullopt, "q"}));

    icon.dimmed = state.kind != State::Kind::running;
    // The dot depends on broken agents alone, so it also shows while the notice is still asking to
    // finish setup.
    icon.dot = !input.brokenAgents.empty();
    icon.pulses = input.onboardingListening;
    // The spoken value has to carry what the dot shows. While running there is no state line, so
    // the reconnect text stands alone, or there is no value if no agent is broken.
    if (icon.dot)
        icon.accessibilityValue =
            stateLine ? Texts::Icon::stateNeedsReconnecting(*stateLine) : Texts::Icon::needsReconnecting();
    else
        icon.accessibilityValue = stateLine;

    // The footer pairs one line with at most one action. Off has none, because resuming would not
    // lift a schedule; running shows the counts, as it has no state line.
    switch (state.kind) {
    case State::Kind::paused: footer = {stateLine, resumeItem()}; break;
    case State::Kind::off: footer = {stateLine, std::nullopt}; break;
    case State::Kind::running: footer = {countLine, pauseForOneHourItem()}; break;
    }
}

// Actions that do not pause give none. A pause for today chosen at 02:30 still belongs to the
// previous logical day, so it ends at 04:00 the same morning, and makeState recognizes that end as
// today's.
std::optional<Date> MenuModel::pausedUntil(const Action& action, Date at, const Calendar& calendar) {
    switch (action.kind) {
    case Action::Kind::pauseForOneHour: return at + 3600;
    case Action::Kind::pauseForToday: return nextDayStart(at, calendar);
    default: return std::nullopt;
    }
}

MenuModel::Input MenuModel::Input::fromEngine(const Engine& engine, const EngineSettings& settings, Date at,
                                              ClockStyle clock, std::vector<Agent> connectedAgents,
                                              std::vector<Agent> brokenAgents, bool updateAvailable) {
    // The logical day, status, weekly count and backoff are all taken at the same `at`, so the
    // parts of the menu agree with each other. A backoff end that has passed needs no filtering
    // here, since makeState ignores it.
    const LogicalDay day = engine.logicalDay(at, settings);
    return Input{
        .now = at,
        .calendar = settings.calendar,
        .clock = clock,
        .settings = settings.user,
        .status = engine.status(at, settings),
        .completedThisWeek = engine.state.history.completedInWeek(day, settings.calendar),
        .connectedAgents = std::move(connectedAgents),
        .brokenAgents = std::move(brokenAgents),
        .onboardingListening = settings.onboardingListening,
        .updateAvailable = updateAvailable,
        .backoffUntil = engine.backoffEnd(at),
    };
}

} // namespace brevora
