/*
 * Renders a caption's kind and numbers as text on request, so the caption itself holds no wording
 * and compares by value.
 */
#include "BrevoraCore/Window/PaneCaption.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

namespace brevora::PaneCopy {

std::string Caption::text() const {
    namespace Texts = Strings::Window::Schedule::Caption;
    switch (kind_) {
    case Kind::paceFits:
        // A spacing of 120 reads as 2 hours, one of 90 as 90 minutes. `paceCaption` builds this
        // kind only for a spacing above zero.
        if (minutesBetween_ % 60 == 0) return Texts::fitsHours(count_, minutesBetween_ / 60);
        return Texts::fitsMinutes(count_, minutesBetween_);
    case Kind::paceAutomatic: return Texts::automatic(count_);
    // The panes share these two with the onboarding pages.
    case Kind::twoAtMost: return Strings::Onboarding::You::twoAtMost();
    case Kind::kitGivens: return Strings::Onboarding::NearYourDesk::givens();
    case Kind::balancedMix: return Strings::Window::Caption::balancedMix();
    case Kind::paceYourNumber: return Texts::yourNumber();
    case Kind::paceNoLimit: return Texts::noLimit();
    }
    return {};
}

} // namespace brevora::PaneCopy
