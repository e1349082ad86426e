#include "BrevoraCore/Onboarding/HiddenIconCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora::OnboardingCopy::HiddenIcon {

// A desktop without a tray hides no icon: the lede says where Brevora is found instead.
std::string lede(bool menuEntry) {
    return menuEntry ? Strings::Onboarding::HiddenIcon::noTrayLede() : Strings::Onboarding::HiddenIcon::noTrayNoMenuLede();
}

} // namespace brevora::OnboardingCopy::HiddenIcon
