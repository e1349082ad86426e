#pragma once

#include <string>

// The words of the page that asks for the equipment near the desk.
namespace brevora::OnboardingCopy::NearYourDesk {

std::string title();
// What every user has; the lede starts with it.
std::string givens();
std::string lede();
// The two dumbbell choices.
std::string one();
std::string pair();

} // namespace brevora::OnboardingCopy::NearYourDesk
