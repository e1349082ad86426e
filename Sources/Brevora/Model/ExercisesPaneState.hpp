#pragma once

#include <optional>

#include "BrevoraCore/Glossary/Joint.hpp"

namespace brevora {

// What the Exercises pane keeps in the app model across its redraws.
struct ExercisesPaneState {
    // The hint that at most two focus areas can be chosen is showing.
    bool twoAtMost = false;
    // The careful-with joint touched last, whose summary the pane shows.
    std::optional<Joint> lastCareful;

    friend bool operator==(const ExercisesPaneState&, const ExercisesPaneState&) = default;
};

} // namespace brevora
