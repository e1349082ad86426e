#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Catalogue/DoseMode.hpp"
#include "BrevoraCore/Catalogue/DoseQuantity.hpp"
#include "BrevoraCore/Catalogue/DoseRange.hpp"
#include "BrevoraCore/Catalogue/Tempo.hpp"

namespace brevora {

// One stage of a dose. Its mode names the primary quantity, the one the picker steps and a target replaces; nothing
// requires the stage to fill that quantity's field.
struct DoseStage {
    DoseMode mode = DoseMode::reps;
    std::optional<DoseRange> reps;
    std::optional<DoseRange> holds;
    std::optional<DoseRange> holdSeconds;
    std::optional<DoseRange> durationSeconds;
    std::optional<int> directions;
    std::optional<Tempo> tempo;
    std::optional<int> effortPercent;
    std::optional<std::string> note;

    DoseQuantity primaryQuantity() const;
    const std::optional<DoseRange>& primary() const { return (*this)[primaryQuantity()]; }
    const std::optional<DoseRange>& operator[](DoseQuantity quantity) const;

    friend bool operator==(const DoseStage&, const DoseStage&) = default;
};

BREVORA_RECORD_JSON(DoseStage)

} // namespace brevora
