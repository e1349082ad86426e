#include "BrevoraCore/Picker/ExercisePicker.hpp"

#include "BrevoraCore/Engine/EngineSettings.hpp"
#include "BrevoraCore/Engine/History.hpp"
#include "BrevoraCore/Picker/PickerCall.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"

namespace brevora {

// Until choosing, swaps and adaptation are in: no card, no change.
std::optional<ExerciseCard> ExercisePicker::pick(Date, const EngineSettings&, const History&, PickerState&,
                                                 RandomSource&) const {
    return std::nullopt;
}

std::optional<ExerciseCard> ExercisePicker::reoffer(const ExerciseCard&, Date, const EngineSettings&, const History&,
                                                    PickerState&, RandomSource&) const {
    return std::nullopt;
}

SwapResult ExercisePicker::swap(const ExerciseCard&, SwapReason, const std::set<MoveID>&, Date,
                                const EngineSettings&, const History&, PickerState&, RandomSource&) const {
    return {};
}

EndResult ExercisePicker::ended(const ExerciseCard&, Outcome, const RowResult&, Date, const EngineSettings&,
                                const History&, PickerState&) const {
    return {};
}

void ExercisePicker::startDay(LogicalDay day, PickerState& state) const {
    if (state.blocks.day != day) state.blocks = PickerState::TodayBlocks{};
    // A gentle-only day lasts only for the calls of that same day.
    if (state.gentleOnlyDay != day) state.gentleOnlyDay.reset();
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

std::optional<ExerciseCard> ExercisePicker::firstRunCard(const EngineSettings& settings) const {
    const Version* version = catalogue().firstRunVersion();
    if (!version) return std::nullopt;
    const CueContext context{settings.user.carefulWith, !settings.user.kit.floor, false};
    return catalogue().card(*version, DoseTarget::firstRun(), context);
}

int ExercisePicker::movesLeftToday(Date at, const EngineSettings& settings, const History& history,
                                   const PickerState& state, const std::set<MoveID>& showing) const {
    const PickerCall call(*this, at, settings, std::nullopt, history, state, showing);
    int count = 0;
    for (const auto& move : catalogue().moves()) {
        if (call.seen.contains(move.id)) continue;
        if (call.rung(move.id, family(move, call.user.fitness, state), call.rules, true)) ++count;
    }
    return count;
}

} // namespace brevora
