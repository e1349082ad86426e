#pragma once

#include <optional>

#include "BrevoraCore/History/BetaExport.hpp"
#include "BrevoraCore/Onboarding/OnboardingLog.hpp"

namespace brevora {

// The export's first-run measures from the log, the history and the export time; absent when the onboarding
// window was never shown. Lives beside the log because the export itself sits below the onboarding.
std::optional<BetaExport::Onboarding> onboardingMeasures(const OnboardingLog& log, const History& history,
                                                         const Calendar& calendar, Date now);

} // namespace brevora
