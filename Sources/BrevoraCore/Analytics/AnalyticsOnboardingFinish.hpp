#pragma once

#include "BrevoraCore/Analytics/AnalyticsValue.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Onboarding/OnboardingLog.hpp"
#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace brevora {

// What the report of a finished onboarding says: the choices made, whether the hours were changed, how the
// try-one exercise went and how long it all took, in whole minutes capped at half an hour.
struct AnalyticsOnboardingFinish {
    enum class FirstExercise { done, snoozed, notNow, none };

    static constexpr std::int64_t maxMinutes = 30;

    // Sorted by case name, so one set always gives one list.
    std::vector<FocusArea> focus;
    Fitness fitness = Fitness::sometimes;
    Kit kit;
    bool openAtLogin = false;
    bool customHours = false;
    FirstExercise firstExercise = FirstExercise::none;
    std::int64_t minutes = 0;

    // From the settings chosen and the first run's log. The hours count as custom unless they are the
    // locale's work days, without a start, until 19:00; the minutes run from the window's first showing to
    // `now`.
    static AnalyticsOnboardingFinish make(const UserSettings& settings, const OnboardingLog& log,
                                          const Calendar& calendar, Date now);

    // Ten keys.
    std::map<std::string, AnalyticsValue> properties() const;

    friend bool operator==(const AnalyticsOnboardingFinish&, const AnalyticsOnboardingFinish&) = default;
};

} // namespace brevora
