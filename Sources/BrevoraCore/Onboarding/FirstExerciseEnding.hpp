#pragma once

#include <optional>

#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// How the onboarding's first exercise ended, or why it is still owed.
enum class FirstExerciseEnding { done, snoozed, released, deferred, deferredUntilCodexTrust };

template <>
struct EnumCases<FirstExerciseEnding> {
    static constexpr std::string_view typeName = "FirstExerciseEnding";
    static constexpr std::array<std::pair<FirstExerciseEnding, std::string_view>, 5> cases{{
        {FirstExerciseEnding::done, "done"},
        {FirstExerciseEnding::snoozed, "snoozed"},
        {FirstExerciseEnding::released, "released"},
        {FirstExerciseEnding::deferred, "deferred"},
        {FirstExerciseEnding::deferredUntilCodexTrust, "deferredUntilCodexTrust"},
    }};
};
BREVORA_NAMED_ENUM_JSON(FirstExerciseEnding)

// No outcome at all counts as let go.
constexpr FirstExerciseEnding firstExerciseEnding(std::optional<Outcome> outcome) {
    if (!outcome) return FirstExerciseEnding::released;
    if (countsAsCompleted(*outcome)) return FirstExerciseEnding::done;
    if (*outcome == Outcome::deferred) return FirstExerciseEnding::snoozed;
    return FirstExerciseEnding::released;
}

// The user put the first exercise off with "Not now".
constexpr bool isDeferral(FirstExerciseEnding ending) {
    return ending == FirstExerciseEnding::deferred || ending == FirstExerciseEnding::deferredUntilCodexTrust;
}

// An exercise is still owed: a snooze counts, though the user did not put it off.
constexpr bool promisesExercise(FirstExerciseEnding ending) {
    return ending == FirstExerciseEnding::snoozed || isDeferral(ending);
}

// Only an owed exercise is settled by a later one; a done or released ending stays.
constexpr FirstExerciseEnding afterFirstExercise(FirstExerciseEnding ending, std::optional<Outcome> outcome) {
    return promisesExercise(ending) ? firstExerciseEnding(outcome) : ending;
}

} // namespace brevora
