#include "BrevoraCore/Picker/ExercisePicker.hpp"

#include "BrevoraCore/Engine/EngineSettings.hpp"
#include "BrevoraCore/Engine/History.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"

// PLACEHOLDER: the entry points are filled in with the picker's choosing, swaps and adaptation.
namespace brevora {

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

void ExercisePicker::startDay(LogicalDay, PickerState&) const {}

void ExercisePicker::settingsChanged(const EngineSettings&, const EngineSettings&, Date, PickerState&) const {}

std::optional<ExerciseCard> ExercisePicker::firstRunCard(const EngineSettings&) const { return std::nullopt; }

int ExercisePicker::movesLeftToday(Date, const EngineSettings&, const History&, const PickerState&,
                                   const std::set<MoveID>&) const {
    return 0;
}

} // namespace brevora
