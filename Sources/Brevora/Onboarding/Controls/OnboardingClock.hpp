#pragma once

#include "BrevoraCore/Support/Date.hpp"

class QWidget;

namespace brevora {

class OnboardingModel;

// The moment an onboarding piece draws: its window's frame clock, so that every piece moves on the same frame,
// else the model's own clock (a piece drawn without a window).
Date onboardingNow(const QWidget* piece, const OnboardingModel& model);

} // namespace brevora
