#pragma once

#include "BrevoraCore/Catalogue/RuleTrigger.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

// Kept with the rules; the office-day trigger is always "officeToday" itself, whatever this says.
struct OfficeRules {
    RuleTrigger trigger = RuleTrigger::officeToday();
    friend bool operator==(const OfficeRules&, const OfficeRules&) = default;
};

BREVORA_RECORD_JSON(OfficeRules)

} // namespace brevora
