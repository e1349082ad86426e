/*
 * Picks the time to draw by: the frame clock first, then the model's `now`, and a default `Date`
 * without either.
 */
#include "Brevora/Onboarding/Controls/OnboardingClock.hpp"

#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"

namespace brevora {

Date onboardingNow(const QWidget* piece, const OnboardingModel& model) {
    if (const auto clock = ViewContext::of(piece).frameClock) return clock->now();
    return model.now ? model.now() : Date{};
}

} // namespace brevora
