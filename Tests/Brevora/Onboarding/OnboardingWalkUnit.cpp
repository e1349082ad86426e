// The onboarding model's scripted walk, shared with the core's flow tests rather than copied.
#include "BrevoraCore/OnboardingFlow/GoldenWalkScript.cpp"
#include "BrevoraCore/OnboardingFlow/OnboardingWalk.cpp"
