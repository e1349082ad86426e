/*
 * Picks the one reward line for a completed exercise and renders it from the localized strings.
 * The checks run in order of precedence and the first match wins; the text is looked up from the
 * kind and count only when asked for.
 */
#include "BrevoraCore/Picker/RewardLine.hpp"

#include <algorithm>

#include "BrevoraCore/Localization/Generated/OverlayStrings.hpp"

namespace brevora {

RewardLine RewardLine::forCompletion(int completedToday, std::optional<int> lifetimeCompleted, bool stepUp) {
    // An absent lifetime count never equals 1, so it falls through to the step-up and daily
    // checks.
    if (lifetimeCompleted == 1) return firstEver();
    if (lifetimeCompleted && isMilestone(*lifetimeCompleted)) return milestone(*lifetimeCompleted);
    if (stepUp) return RewardLine::stepUp();
    if (completedToday < 2) return firstToday();
    return today(completedToday);
}

bool RewardLine::isMilestone(int lifetimeCompleted) {
    return std::find(milestones.begin(), milestones.end(), lifetimeCompleted) != milestones.end();
}

std::string RewardLine::text() const {
    namespace Reward = Strings::Overlay::Reward;
    switch (kind) {
    case Kind::firstEver: return Reward::firstEver();
    case Kind::milestone: return Reward::milestone(count);
    case Kind::stepUp: return Reward::harder();
    case Kind::firstToday: return Reward::firstToday();
    case Kind::today: return Reward::today(count);
    }
    return Reward::firstToday();
}

} // namespace brevora
