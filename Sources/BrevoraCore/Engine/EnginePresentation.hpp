#pragma once

#include <optional>
#include <vector>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/History/ExerciseRecord.hpp"
#include "BrevoraCore/History/TodayState.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The exercise now on screen; the engine holds at most one.
struct EnginePresentation {
    // Today's slot as it was when the exercise went on screen; its id names the showing in every report.
    TodayState::Slot slot;
    // Replaced by a successful swap.
    ExerciseCard card;
    Date startedAt;
    // The engine day it was shown on: every day counter of the showing goes to this day's record.
    LogicalDay day;
    std::vector<ExerciseRecord::Swap> swaps;
    // Today's last presentation start before this one, put back when the showing is withdrawn.
    std::optional<Date> previousStart;

    friend bool operator==(const EnginePresentation&, const EnginePresentation&) = default;
};

} // namespace brevora
