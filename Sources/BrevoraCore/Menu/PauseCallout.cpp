/*
 * Builds the callout shown after a pause, using one sentence with the formatted end time as both
 * the on-screen and the notification title.
 */
#include "BrevoraCore/Menu/PauseCallout.hpp"

#include "BrevoraCore/Localization/Generated/MenuStrings.hpp"

namespace brevora::PauseCallout {

std::string line() { return Strings::Menu::PauseCallout::line(); }

OnboardingCopy::Callout callout(Date until, const Calendar& calendar, ClockStyle clock) {
    std::string title = Strings::Menu::PauseCallout::title(clockString(clock, until, calendar));
    // Copied first, because the return below moves `title` away.
    std::string notificationTitle = title;
    return {std::move(title), line(), std::move(notificationTitle), Strings::Menu::PauseCallout::notificationLine()};
}

} // namespace brevora::PauseCallout
