/*
 * Makes the gallery's callouts, mostly by running the real hand-off rule on fixed moments of
 * October 2026 instead of writing its texts out. The handOff lambda holds the schedule, calendar
 * and clock style steady, so the pictures differ by the moment, the first exercise to come and the
 * start of the day.
 */
#include "Brevora/Gallery/OnboardingGallery.hpp"

#include "Brevora/Gallery/GalleryStage.hpp"
#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Day/Schedule.hpp"
#include "BrevoraCore/Localization/Generated/MenuStrings.hpp"

namespace brevora {

std::vector<OnboardingGallery::CalloutState> OnboardingGallery::callouts() {
    const auto& calendar = OnboardingGallery::calendar();
    const auto at = [&](int day, int hour, int minute) {
        return GalleryStage::moment(calendar, 2026, 10, day, hour, minute);
    };
    using First = OnboardingCopy::Callout::FirstExerciseToCome;
    // Schedule times are minutes after midnight: until 1140 is 19:00. On Wednesday the 21st 14:30
    // is minute 870, inside the schedule, while 20:30 is minute 1230, past its end. The
    // "before-from" state passes 540, which is 9:00, and its 7:30 is minute 450.
    const auto handOff = [&](Date moment, std::optional<First> first, std::optional<std::int64_t> from = std::nullopt) {
        const Schedule schedule{.workDays = Schedule::localeWorkDays(calendar), .from = from, .until = 1140};
        return OnboardingCopy::Callout::handOff(schedule, moment, calendar, ClockStyle::twentyFourHour, first);
    };
    const auto pausedTime = clockString(ClockStyle::twentyFourHour, at(21, 17, 40), calendar);
    return {
        {"lives-here", "Hand-off, inside the schedule", handOff(at(21, 14, 30), std::nullopt)},
        {"tomorrow", "Hand-off, Wednesday evening", handOff(at(21, 20, 30), std::nullopt)},
        {"monday", "Hand-off, Saturday", handOff(at(24, 11, 0), std::nullopt)},
        {"before-from", "Hand-off, a work day before From", handOff(at(21, 7, 30), std::nullopt, 540)},
        {"after-not-now", "Hand-off after Not now, Wednesday evening: You's promise, not tomorrow",
         handOff(at(21, 20, 30), First::withNextPrompt)},
        {"after-not-now-codex", "Hand-off after Not now with only a Codex not yet trusted",
         handOff(at(21, 14, 30), First::afterCodexTrust)},
        {"closed-early", "Closing early", OnboardingCopy::Callout::closedEarly()},
        {"paused",
         "After a second snooze within 60 minutes (not onboarding's): the back-off's callout, 6 s, a click opens the "
         "menu",
         OnboardingCopy::Callout{.title = Strings::Menu::PauseCallout::title(pausedTime), .line = Strings::Menu::PauseCallout::line()}},
    };
}

} // namespace brevora
