#pragma once

#include <optional>

#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

// The dose of one showing: a stage number (clamped where the stage is looked up), the stepped value of its primary
// quantity when it is not shown at the library's values, and whether the version's first-run dose is used.
struct DoseTarget {
    int stage = 0;
    std::optional<int> target;
    bool isFirstRun = false;

    static DoseTarget firstRun() { return DoseTarget{0, std::nullopt, true}; }

    friend bool operator==(const DoseTarget&, const DoseTarget&) = default;
};

BREVORA_RECORD_JSON(DoseTarget)

} // namespace brevora
