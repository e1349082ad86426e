#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Day/Schedule.hpp"
#include "BrevoraCore/History/TodayState.hpp"
#include "BrevoraCore/Onboarding/FirstExerciseEnding.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora::OnboardingCopy {

// The two lines that point at the tray icon once the onboarding window has gone, and the two a desktop
// notification says in their place where the icon's place is not known: a notification shows wherever the desktop
// puts it, so its words name the tray icon rather than point at it.
struct Callout {
    // Why the callout promises the first exercise rather than the next one in the schedule.
    enum class FirstExerciseToCome { withNextPrompt, afterCodexTrust };

    std::string title;
    std::string line;
    std::string notificationTitle{};
    std::string notificationLine{};

    // When onboarding finishes: the first exercise still to come, else when the schedule opens next.
    static Callout handOff(const Schedule& schedule, Date at, const Calendar& calendar, ClockStyle clock,
                           std::optional<FirstExerciseToCome> firstExercise);
    // When the window is closed before the end.
    static Callout closedEarly();
    static std::string firstWithNextPrompt();
    static std::string firstAfterCodexTrust();

    // Whether the engine still owes today the first-run exercise: `today` is null while no engine runs. A
    // pending first-run slot carried over from an earlier day, or a day the clock has left, owes nothing.
    static std::optional<FirstExerciseToCome> firstExerciseToCome(const TodayState* today,
                                                                  std::optional<FirstExerciseEnding> ending,
                                                                  Date at, const Calendar& calendar);

    friend bool operator==(const Callout&, const Callout&) = default;
};

} // namespace brevora::OnboardingCopy
