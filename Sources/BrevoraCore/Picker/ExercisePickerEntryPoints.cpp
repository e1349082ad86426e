/*
 * Answers the engine's calls by bringing the memory up to date and then leaving the choice to a
 * PickerCall made for that one call. pick, swap and a reoffer of an ordinary card run prepare
 * first, and the PickerCall is built afterwards from the tidied state. ended goes straight to
 * ending, which does its own lapse check. startDay and settingsChanged clear what a new day or new
 * settings have outdated, while firstRunCard and movesLeftToday leave the memory untouched.
 */
#include "BrevoraCore/Picker/ExercisePicker.hpp"

#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Picker/PickerCall.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"
#include "BrevoraCore/Settings/EngineSettings.hpp"

namespace brevora {

void ExercisePicker::prepare(PickerState& state, Date at, const EngineSettings& settings,
                             const History& history) const {
    const LogicalDay today = settings.logicalDay(at);

    restartCountsAfterLapse(state, today, settings, history);

    // Blocks are stored together with their day and kit. Once none is active for today and the
    // current kit, the whole record is cleared.
    if (!state.blocks.blocks.empty() && state.blocks.active(today, settings.user.kit).empty())
        state.blocks = PickerState::TodayBlocks{};

    // Repeats what startDay does, so that a pick on a new day is right even if startDay has not
    // run yet.
    if (state.gentleOnlyDay && *state.gentleOnlyDay != today) state.gentleOnlyDay.reset();

    const auto& focus = settings.user.focus();
    // The first window is opened without a moment, while a changed focus opens one that carries
    // the moment of this call. This also catches a change of focus that did not come through
    // settingsChanged; an unchanged focus keeps its window.
    if (!state.areaWindow)
        state.areaWindow = PickerState::AreaWindow{focus, std::nullopt};
    else if (state.areaWindow->focus != focus)
        state.areaWindow = PickerState::AreaWindow{focus, at};
}

std::optional<ExerciseCard> ExercisePicker::pick(Date at, const EngineSettings& settings, const History& history,
                                                 PickerState& state, RandomSource& random) const {
    prepare(state, at, settings, history);
    // swapping passes user settings that the swap itself may have changed; a pick has no such
    // change and leaves that argument empty.
    return PickerCall(*this, at, settings, std::nullopt, history, state, {}).freshPick(random);
}

std::optional<ExerciseCard> ExercisePicker::reoffer(const ExerciseCard& before, Date at,
                                                    const EngineSettings& settings, const History& history,
                                                    PickerState& state, RandomSource& random) const {
    // Onboarding's first card is shown again as it was, whatever the memory says now.
    if (before.dose.isFirstRun) return before;
    prepare(state, at, settings, history);
    return PickerCall(*this, at, settings, std::nullopt, history, state, {}).reoffer(before, random);
}

SwapResult ExercisePicker::swap(const ExerciseCard& card, SwapReason reason, const std::set<MoveID>& swappedAway,
                                Date at, const EngineSettings& settings, const History& history, PickerState& state,
                                RandomSource& random) const {
    // swapping does not tidy the memory itself, so prepare has to run before it.
    prepare(state, at, settings, history);
    return swapping(card, reason, swappedAway, at, settings, history, state, random);
}

EndResult ExercisePicker::ended(const ExerciseCard& card, Outcome outcome, const RowResult& row, Date at,
                                const EngineSettings& settings, const History& history, PickerState& state) const {
    return ending(card, outcome, row, at, settings, history, state);
}

void ExercisePicker::startDay(LogicalDay day, PickerState& state) const {
    if (state.blocks.day != day) state.blocks = PickerState::TodayBlocks{};
    // A gentle-only day lasts only for the calls of that same day.
    if (state.gentleOnlyDay != day) state.gentleOnlyDay.reset();
    // Only the day's row count starts again; the unanswered streak runs on across days. If this
    // was not called, recordRow notices the new day itself and starts its count at 1.
    if (state.feedback.rowsDay != day) {
        state.feedback.rowsDay = day;
        state.feedback.rowsToday = 0;
    }
}

void ExercisePicker::settingsChanged(const EngineSettings& from, const EngineSettings& to, Date at,
                                     PickerState& state) const {
    // Blocks were recorded against the old kit; they say nothing about the new one.
    if (from.user.kit != to.user.kit) state.blocks = PickerState::TodayBlocks{};
    if (from.user.focus() != to.user.focus()) state.areaWindow = PickerState::AreaWindow{to.user.focus(), at};
}

// Uses no picker memory, history or random source, so it can be called before any of them holds
// anything. A catalogue without a first-run version gives no card.
std::optional<ExerciseCard> ExercisePicker::firstRunCard(const EngineSettings& settings) const {
    const Version* version = catalogue().firstRunVersion();
    if (!version) return std::nullopt;
    const CueContext context{settings.user.carefulWith, !settings.user.kit.floor, false};
    return catalogue().card(*version, DoseTarget::firstRun(), context);
}

// Draws nothing and takes the memory as const, so asking does not change a later pick.
int ExercisePicker::movesLeftToday(Date at, const EngineSettings& settings, const History& history,
                                   const PickerState& state, const std::set<MoveID>& showing) const {
    const PickerCall call(*this, at, settings, std::nullopt, history, state, showing);
    int count = 0;
    for (const auto& move : catalogue().moves()) {
        if (call.seen.contains(move.id)) continue;
        // The question is put once per move, so a move counts once however many of its versions
        // could be offered.
        if (call.rung(move.id, family(move, call.user.fitness, state), call.rules, true)) ++count;
    }
    return count;
}

} // namespace brevora
