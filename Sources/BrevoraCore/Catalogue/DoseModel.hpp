#pragma once

#include <optional>

#include "BrevoraCore/Catalogue/AdaptationParameters.hpp"
#include "BrevoraCore/Catalogue/DoseStage.hpp"

namespace brevora {

// How the picker steps a family's dose within a stage. A position in 0...1 places the family in the stage's stepped
// range of its primary quantity; an absent position stands for the stage's entry position.
struct DoseModel {
    AdaptationParameters::Step step;
    double weekOneFloor = 0;

    // The primary range, or a fixed count widened by one step each way (never below 1). Fixed hold and timed
    // stages are never stepped.
    std::optional<DoseRange> steppedRange(const DoseStage& stage) const;
    double entry(const DoseStage& stage) const;
    std::optional<int> target(const DoseStage& stage, std::optional<double> position) const;
    std::optional<double> position(std::optional<int> target, const DoseStage& stage) const;
    bool isAtTop(const DoseStage& stage, std::optional<double> position) const;
    bool isAtBottom(const DoseStage& stage, std::optional<double> position) const;
    // The gentler target of the first week: the larger of ceil(floor x minimum) and minimum - one step.
    std::optional<int> weekOneTarget(const DoseStage& stage) const;

    friend bool operator==(const DoseModel&, const DoseModel&) = default;
};

} // namespace brevora
