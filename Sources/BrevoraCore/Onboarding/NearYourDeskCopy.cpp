/*
 * Renders the givens first and passes them into the lede's sentence, afresh at each call.
 */
#include "BrevoraCore/Onboarding/NearYourDeskCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora::OnboardingCopy::NearYourDesk {

namespace Text = Strings::Onboarding::NearYourDesk;

std::string lede() { return Text::lede(Text::givens()); }

} // namespace brevora::OnboardingCopy::NearYourDesk
