/*
 * Works out a fade's level on demand from a start time and a start level, so asking for it changes
 * nothing; with no start time the level rests at its target.
 */
#include "Brevora/Onboarding/Controls/OnboardingShownLevel.hpp"

namespace brevora {

double OnboardingShownLevel::at(Date now, const Fade& fade) const {
    const double target = shown_ ? 1 : 0;
    if (!since_) return target;
    const double eased =
        Motion::progress(now.secondsSinceReference, since_->secondsSinceReference, fade.duration, fade.curve);
    return from_ + (target - from_) * eased;
}

void OnboardingShownLevel::head(bool shown, Date now, bool animated, const Fade& fade) {
    if (animated) {
        // Has to run before `shown_` changes, because `at` still needs the old target. A fade
        // reversed at 0.6 goes on from 0.6.
        from_ = at(now, fade);
        since_ = now;
    } else {
        since_.reset();
    }
    shown_ = shown;
}

bool OnboardingShownLevel::settle(Date now, const Fade& fade) {
    if (!since_ || now - *since_ < fade.duration) return false;
    since_.reset();
    return true;
}

} // namespace brevora
