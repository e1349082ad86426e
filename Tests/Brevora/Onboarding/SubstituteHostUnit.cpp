// The onboarding model's substitute host, shared with the core's flow tests rather than copied.
#include "Tests/BrevoraCore/OnboardingFlow/SubstituteHost.cpp"
