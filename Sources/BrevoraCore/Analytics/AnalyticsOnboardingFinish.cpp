#include "BrevoraCore/Analytics/AnalyticsOnboardingFinish.hpp"

#include "BrevoraCore/Analytics/AnalyticsVocabulary.hpp"

namespace brevora {

namespace {

AnalyticsWord firstExerciseWord(AnalyticsOnboardingFinish::FirstExercise firstExercise) {
    using F = AnalyticsOnboardingFinish::FirstExercise;
    switch (firstExercise) {
    case F::done: return AnalyticsWord::constant("done");
    case F::snoozed: return AnalyticsWord::constant("snoozed");
    case F::notNow: return AnalyticsWord::constant("not_now");
    case F::none: return AnalyticsWord::constant("none");
    }
    return AnalyticsWord::constant("unknown");
}

} // namespace

std::map<std::string, AnalyticsValue> AnalyticsOnboardingFinish::properties() const {
    AnalyticsValue::Words areas;
    for (const auto area : focus) areas.push_back(analyticsWord(area));
    return {
        {"focus_areas", AnalyticsValue::int_(static_cast<std::int64_t>(focus.size()))},
        {"focus", AnalyticsValue::words(std::move(areas))},
        {"how_active", AnalyticsValue::word(analyticsWord(fitness))},
        {"band", AnalyticsValue::bool_(kit.band)},
        {"dumbbells", AnalyticsValue::word(analyticsWord(kit.dumbbells))},
        {"floor", AnalyticsValue::bool_(kit.floor)},
        {"open_at_login", AnalyticsValue::bool_(openAtLogin)},
        {"custom_hours", AnalyticsValue::bool_(customHours)},
        {"first_exercise", AnalyticsValue::word(firstExerciseWord(firstExercise))},
        {"minutes", AnalyticsValue::int_(minutes)},
    };
}

} // namespace brevora
