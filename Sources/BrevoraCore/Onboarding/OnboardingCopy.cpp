/*
 * Looks up the spoken word for a switch's state at each call and stores nothing.
 */
#include "BrevoraCore/Onboarding/OnboardingCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora::OnboardingCopy {

std::string spokenState(bool isOn) {
    return isOn ? Strings::Onboarding::Toggle::on() : Strings::Onboarding::Toggle::off();
}

} // namespace brevora::OnboardingCopy
