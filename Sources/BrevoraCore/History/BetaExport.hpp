#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The developer data export: the history as the engine keeps it, measures of the first run and the answers to
// the feedback checks, saved by hand as one JSON file. Built fresh for each export.
struct BetaExport {
    static constexpr int currentFormat = 2;

    // Measures of the first run. Built from the onboarding log by `onboardingMeasures` (Onboarding/), which sits
    // above the history; only the part that reads the history alone lives here.
    struct Onboarding {
        static constexpr double firstDayWindow = 86400;
        // The finishing day counts as day 1.
        static constexpr int checkedDay = 7;

        struct KitAnswers {
            bool band = false;
            std::string dumbbells = "none";
            bool floor = false;

            KitAnswers() = default;
            explicit KitAnswers(const Kit& kit);
            friend bool operator==(const KitAnswers&, const KitAnswers&) = default;
        };

        // Moment name to seconds after the window was shown, for every moment but the showing itself.
        std::map<std::string, double> secondsFromShown;
        std::optional<std::string> firstExerciseEnding;
        std::int64_t nothingYetShown = 0;
        std::int64_t seeTheChangeOpened = 0;
        std::optional<double> secondsFromFinishedToFirstRealExercise;
        // Absent while the first day, or day 7, is not over.
        std::optional<bool> realExerciseWithin24Hours;
        std::optional<bool> realExerciseOnDay7;
        std::optional<std::string> firstExerciseSource;
        std::optional<std::int64_t> notNowPressed;
        std::optional<double> secondsOnTryOneBeforeNotNow;
        std::optional<KitAnswers> nearYourDesk;

        // Sets the three real-exercise measures for onboarding finished at `finished`. A real exercise is one the
        // engine presented in a slot of its own at or after that time.
        void measureRealExercises(const History& history, Date finished, const Calendar& calendar, Date now);

        friend bool operator==(const Onboarding&, const Onboarding&) = default;
    };

    struct Progression {
        struct Tally {
            std::int64_t shown = 0;
            std::int64_t tooEasy = 0;
            std::int64_t justRight = 0;
            std::int64_t tooHard = 0;
            std::int64_t unanswered = 0;
            friend bool operator==(const Tally&, const Tally&) = default;
        };

        // Check name to its tally; a check that never occurred has no entry.
        std::map<std::string, Tally> checks;

        Progression() = default;
        explicit Progression(const History& history);
        friend bool operator==(const Progression&, const Progression&) = default;
    };

    int format = currentFormat;
    Date exportedAt;
    std::string appVersion;
    std::vector<DayRecord> days;
    std::vector<ExerciseRecord> exercises;
    std::optional<Onboarding> onboarding;
    std::optional<Progression> progression;

    BetaExport() = default;
    BetaExport(const History& history, std::string appVersion, Date exportedAt, std::optional<Onboarding> onboarding);

    // Pretty-printed, keys sorted in every object, dates as "2026-05-01T09:30:00Z" (the fraction dropped). Throws
    // Error for a number or date that is not finite.
    std::string encoded() const;
    // Reads such a file; throws DecodingError.
    static BetaExport decoded(std::string_view text);
    // Named for the logical day, so an export at 01:30 carries the day before.
    static std::string fileName(const LogicalDay& day);

    friend bool operator==(const BetaExport&, const BetaExport&) = default;
};

} // namespace brevora
