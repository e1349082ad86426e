/*
 * Chooses the caption that suits the current settings and leaves its wording to `Caption::text`.
 */
#include "BrevoraCore/Window/PaneCopy.hpp"

#include "BrevoraCore/Window/ScheduleChoices.hpp"

namespace brevora::PaneCopy {

std::optional<Caption> focusCaption(bool thirdTap, const std::set<FocusArea>& focus) {
    if (thirdTap) return Caption::twoAtMost();
    if (focus.empty()) return Caption::balancedMix();
    return std::nullopt;
}

Caption kitCaption(const Kit&) { return Caption::kitGivens(); }

Caption paceCaption(const Pace& pace, std::int64_t now, double span) {
    switch (pace.count().kind()) {
    case Pace::Kind::automatic: return Caption::paceAutomatic(now);
    case Pace::Kind::noLimit: return Caption::paceNoLimit();
    case Pace::Kind::fixed: break;
    }
    const std::int64_t minutes = pace.minutesBetween();
    // Without a spacing there is no limit to report.
    if (minutes <= 0) return Caption::paceYourNumber();
    const std::int64_t fits = ScheduleChoices::fits(minutes, span);
    // With a spacing of 120 and a span of 480, 5 fit: a fixed 6 gets the warning, a fixed 5 does
    // not.
    if (fits < pace.count().number()) return Caption::paceFits(fits, minutes);
    return Caption::paceYourNumber();
}

} // namespace brevora::PaneCopy
