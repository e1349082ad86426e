#pragma once

#include <vector>

#include "BrevoraCore/Catalogue/DoseRange.hpp"
#include "BrevoraCore/Catalogue/Intent.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

struct Move;

// The library's tuning of how the picker chooses the next exercise. Every key is required; nothing is checked.
struct SelectionParameters {
    // How much a move counts for its primary and its secondary areas.
    struct AreaWeights {
        double primary = 0;
        double secondary = 0;
        // The primary weight when the area is primary (tested first), the secondary when secondary, else 0.
        double weight(const Move& move, FocusArea area) const;
        friend bool operator==(const AreaWeights&, const AreaWeights&) = default;
    };

    double focusShare = 0;
    double balancedCoreShare = 0;
    int balancedCoreOfferedDays = 0;
    double kitSiblingShare = 0;
    AreaWeights areaWeights;
    std::vector<Intent> firstOfDayIntents;
    DoseRange exercisesPerDay;
    int minMinutesBetweenExercises = 0;

    friend bool operator==(const SelectionParameters&, const SelectionParameters&) = default;
};

BREVORA_RECORD_JSON(SelectionParameters::AreaWeights)
BREVORA_RECORD_JSON(SelectionParameters)

} // namespace brevora
