#include "BrevoraCore/Onboarding/HiddenIconCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora::OnboardingCopy::HiddenIcon {

std::string title() { return Strings::Onboarding::HiddenIcon::title(); }
// A desktop without a tray hides no icon: the lede says where Brevora is found instead.
std::string lede(bool menuEntry) {
    return menuEntry ? Strings::Onboarding::HiddenIcon::noTrayLede() : Strings::Onboarding::HiddenIcon::noTrayNoMenuLede();
}
std::string openMenuBarSettings() { return Strings::Onboarding::HiddenIcon::openMenuBarSettings(); }
std::string spotlight() { return Strings::Onboarding::HiddenIcon::spotlight(); }
std::string spaceKey() { return Strings::Onboarding::HiddenIcon::spaceKey(); }
std::string diagramSpoken() { return Strings::Onboarding::HiddenIcon::diagramSpoken(); }

} // namespace brevora::OnboardingCopy::HiddenIcon
