#pragma once

#include <string>

// The page that asks for the equipment near the desk reads its fixed texts from
// Strings::Onboarding::NearYourDesk; its lede starts with what every user has (`givens`).
namespace brevora::OnboardingCopy::NearYourDesk {

std::string lede();

} // namespace brevora::OnboardingCopy::NearYourDesk
