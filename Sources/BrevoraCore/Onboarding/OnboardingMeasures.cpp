/*
 * Builds the first-run part of the export from the onboarding log. Values the log already holds
 * are copied over, the other moments become seconds counted from when the window was shown, and
 * the measures add the figures that need the history, the calendar and the current time
 * themselves.
 */
#include "BrevoraCore/Onboarding/OnboardingMeasures.hpp"

namespace brevora {

std::optional<BetaExport::Onboarding> onboardingMeasures(const OnboardingLog& log, const History& history,
                                                         const Calendar& calendar, Date now) {
    using Moment = OnboardingLog::Moment;
    if (!log.time(Moment::windowShown)) return std::nullopt;

    BetaExport::Onboarding measures;
    for (const auto moment : allCases<Moment>()) {
        // The zero point itself gets no entry, and a moment without seconds is left out instead of
        // being written as 0.
        if (moment == Moment::windowShown) continue;
        if (const auto seconds = log.secondsFromShown(moment))
            measures.secondsFromShown.emplace(rawValue(moment), *seconds);
    }
    measures.firstExerciseEnding = log.firstExerciseEnding;
    measures.nothingYetShown = log.nothingYetShown;
    measures.seeTheChangeOpened = log.seeTheChangeOpened;
    measures.notNowPressed = log.notNowPressed;
    measures.firstExerciseSource = std::string(rawValue(log.source(history)));
    measures.secondsOnTryOneBeforeNotNow = log.secondsOnTryOneBeforeNotNow();
    if (log.nearYourDesk) measures.nearYourDesk = BetaExport::Onboarding::KitAnswers(*log.nearYourDesk);
    if (const auto finished = log.time(Moment::finished))
        measures.measureRealExercises(history, *finished, calendar, now);
    return measures;
}

} // namespace brevora
