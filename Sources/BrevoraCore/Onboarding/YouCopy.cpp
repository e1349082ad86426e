/*
 * Forwards each call to the generated onboarding strings, so a caller gets the text as it is at
 * that moment; nothing is stored here and no call depends on another.
 */
#include "BrevoraCore/Onboarding/YouCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora::OnboardingCopy::You {

std::string title() { return Strings::Onboarding::You::title(); }
std::string lede() { return Strings::Onboarding::You::lede(); }
std::string ease() { return Strings::Onboarding::You::ease(); }
std::string strengthen() { return Strings::Onboarding::You::strengthen(); }
std::string twoAtMost() { return Strings::Onboarding::You::twoAtMost(); }
std::string howActive() { return Strings::Onboarding::You::howActive(); }

} // namespace brevora::OnboardingCopy::You
