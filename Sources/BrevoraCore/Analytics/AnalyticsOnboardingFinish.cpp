/*
 * Condenses a finished onboarding into a small report. `make` copies the choices from the
 * settings, derives from the schedule whether the hours were changed, and reads the first exercise
 * and the elapsed time from the log. The property map then turns those fields into closed words,
 * Booleans and integers without looking at the settings or log again.
 */
#include "BrevoraCore/Analytics/AnalyticsOnboardingFinish.hpp"

#include "BrevoraCore/Analytics/AnalyticsVocabulary.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

#include <algorithm>
#include <cmath>

namespace brevora {

namespace {

AnalyticsWord firstExerciseWord(AnalyticsOnboardingFinish::FirstExercise firstExercise) {
    using F = AnalyticsOnboardingFinish::FirstExercise;
    switch (firstExercise) {
    case F::done:
        return AnalyticsWord::constant("done");
    case F::snoozed:
        return AnalyticsWord::constant("snoozed");
    case F::notNow:
        return AnalyticsWord::constant("not_now");
    case F::none:
        return AnalyticsWord::constant("none");
    }
    return AnalyticsWord::constant("unknown");
}

} // namespace

AnalyticsOnboardingFinish AnalyticsOnboardingFinish::make(const UserSettings& settings,
                                                          const OnboardingLog& log, const Calendar& calendar,
                                                          Date now) {
    AnalyticsOnboardingFinish finish;
    finish.focus.assign(settings.focus().begin(), settings.focus().end());
    // The settings' own order is not relied on; sorting by name makes reports with the same areas
    // compare equal.
    std::sort(finish.focus.begin(), finish.focus.end(),
              [](FocusArea a, FocusArea b) { return rawValue(a) < rawValue(b); });
    finish.fitness = settings.fitness;
    finish.kit = settings.kit;
    finish.openAtLogin = settings.openAtLogin;
    const auto& schedule = settings.schedule;
    // One difference is enough: other work days, any start, or another end each make the hours
    // custom.
    finish.customHours = !(schedule.workDays == Schedule::localeWorkDays(calendar) && !schedule.from &&
                           schedule.until == Schedule::defaultUntil);
    // A recorded ending wins over the button: "done" with two presses of not now is still done.
    // Any other ending text is treated as if there were none, and the presses decide.
    if (log.firstExerciseEnding == "done")
        finish.firstExercise = FirstExercise::done;
    else if (log.firstExerciseEnding == "snoozed")
        finish.firstExercise = FirstExercise::snoozed;
    else
        finish.firstExercise = log.notNowPressed >= 1 ? FirstExercise::notNow : FirstExercise::none;
    // Without a recorded first showing the minutes stay 0. A span of 754 s gives 12.57, cut to 12;
    // 45 minutes become 30, and a clock set back gives 0 instead of a negative number.
    if (const auto shown = log.time(OnboardingLog::Moment::windowShown)) {
        // Clamped as a real number first, so that any span converts safely.
        const double minutes = std::trunc((now - *shown) / 60);
        finish.minutes = std::isfinite(minutes)
                             ? static_cast<std::int64_t>(std::clamp(minutes, 0.0, double(maxMinutes)))
                             : 0;
    }
    return finish;
}

std::map<std::string, AnalyticsValue> AnalyticsOnboardingFinish::properties() const {
    // Keeps the sorted order of `focus`, so equal choices also give an equal word list.
    AnalyticsValue::Words areas;
    for (const auto area : focus)
        areas.push_back(analyticsWord(area));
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
