#include "BrevoraCore/Menu/PauseCallout.hpp"

#include "BrevoraCore/Localization/Generated/MenuStrings.hpp"

namespace brevora::PauseCallout {

std::string line() { return Strings::Menu::PauseCallout::line(); }

OnboardingCopy::Callout callout(Date until, const Calendar& calendar, ClockStyle clock) {
    return {Strings::Menu::PauseCallout::title(clockString(clock, until, calendar)), line()};
}

} // namespace brevora::PauseCallout
