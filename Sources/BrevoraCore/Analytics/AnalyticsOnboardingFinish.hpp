#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "BrevoraCore/Analytics/AnalyticsValue.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"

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

    // Ten keys.
    std::map<std::string, AnalyticsValue> properties() const;

    friend bool operator==(const AnalyticsOnboardingFinish&, const AnalyticsOnboardingFinish&) = default;
};

} // namespace brevora
