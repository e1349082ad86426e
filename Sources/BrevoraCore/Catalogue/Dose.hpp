#pragma once

#include <string>
#include <vector>

#include "BrevoraCore/Catalogue/DoseStage.hpp"

namespace brevora {

// A version's prescription. Stage numbers are positions in `stages`; a loaded catalogue has at least one stage in
// every dose.
struct Dose {
    bool perSide = false;
    std::vector<DoseStage> stages;
    std::string text;

    // The stage at `number` clamped into the stages: below 0 the first, past the end the last.
    const DoseStage& stage(int number) const;

    friend bool operator==(const Dose&, const Dose&) = default;
};

BREVORA_RECORD_JSON(Dose)

} // namespace brevora
