#pragma once

#include <optional>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Settings/TargetPolicy.hpp"
#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The read-only snapshot of the user's settings and of the application's state that every engine call is given,
// with the questions the engine and the picker ask of it. Two snapshots are equal when every field is, so the
// driver can tell whether the engine must hear of a change.
struct EngineSettings {
    // The automatic pace moves between these.
    static constexpr std::int64_t rampMinimum = 3;
    static constexpr std::int64_t rampMaximum = 7;

    UserSettings user;
    // The calendar, with its time zone, of logical days and clock times.
    Calendar calendar;
    // The onboarding waits for the first prompt to show the first-run exercise.
    bool onboardingListening = false;
    bool assistiveTech = false;
    // A developer switch; the application always passes false.
    bool debugPresentEveryPrompt = false;
    // A day that overrides the clock's: the engine sets its own day for the picker, so both work on one day.
    std::optional<LogicalDay> engineDay;

    EngineSettings(UserSettings user, Calendar calendar, bool onboardingListening = false, bool assistiveTech = false,
                   bool debugPresentEveryPrompt = false);

    // A copy on the given day.
    EngineSettings on(const LogicalDay& day) const;
    LogicalDay logicalDay(Date at) const { return engineDay ? *engineDay : LogicalDay(at, calendar); }
    // The least time between two presentations, in seconds.
    TimeInterval floor() const { return static_cast<double>(user.pace.minutesBetween()) * 60.0; }
    TargetPolicy targetPolicy() const;
    bool promptsOn() const { return user.usePromptText; }

    friend bool operator==(const EngineSettings&, const EngineSettings&) = default;
};

} // namespace brevora
