#include "BrevoraCore/Onboarding/OnboardingCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora::OnboardingCopy {

std::string back() { return Strings::Onboarding::Chrome::back(); }
std::string notNow() { return Strings::Onboarding::Chrome::notNow(); }
std::string continueTitle() { return Strings::Onboarding::Chrome::continueTitle(); }
std::string done() { return Strings::Onboarding::Chrome::done(); }
std::string close() { return Strings::Onboarding::Chrome::close(); }

std::string spokenState(bool isOn) {
    return isOn ? Strings::Onboarding::Toggle::on() : Strings::Onboarding::Toggle::off();
}

} // namespace brevora::OnboardingCopy
