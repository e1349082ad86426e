// The onboarding model's scripted walk, shared with the core's flow tests rather than copied.
#include "Tests/BrevoraCore/OnboardingFlow/GoldenWalkScript.cpp"
#include "Tests/BrevoraCore/OnboardingFlow/OnboardingWalk.cpp"
