#pragma once

#include <vector>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/History/ExerciseRecord.hpp"
#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/Glossary/RowResult.hpp"

namespace brevora {

// What a session hands to the engine driver when it ends, once.
struct SessionEnding {
    Outcome outcome = Outcome::completed;
    RowResult row{};
    // The card on screen at the end, after any swaps.
    ExerciseCard card{};
    // In the order made.
    std::vector<ExerciseRecord::Swap> swaps{};

    friend bool operator==(const SessionEnding&, const SessionEnding&) = default;
};

} // namespace brevora
