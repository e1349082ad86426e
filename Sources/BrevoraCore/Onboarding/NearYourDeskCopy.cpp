#include "BrevoraCore/Onboarding/NearYourDeskCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora::OnboardingCopy::NearYourDesk {

std::string title() { return Strings::Onboarding::NearYourDesk::title(); }
std::string givens() { return Strings::Onboarding::NearYourDesk::givens(); }
std::string lede() { return Strings::Onboarding::NearYourDesk::lede(givens()); }
std::string one() { return Strings::Onboarding::NearYourDesk::one(); }
std::string pair() { return Strings::Onboarding::NearYourDesk::pair(); }

} // namespace brevora::OnboardingCopy::NearYourDesk
