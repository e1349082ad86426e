/*
 * Checks how an exercise's outcome becomes the ending of the first exercise, and how a later
 * exercise can still change that ending. The first table maps outcomes to endings; the second
 * takes each ending and applies later outcomes to it. The endings are also stored as JSON by name,
 * so renaming a case would change the stored form.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Onboarding/FirstExerciseEnding.hpp"

using namespace brevora;
using E = FirstExerciseEnding;

TEST(FirstExerciseEnding, FromEachOutcome) {
    // Outcome::deferred becomes snoozed, not the ending called deferred. No outcome counts as
    // released.
    const std::pair<std::optional<Outcome>, E> rows[] = {
        {Outcome::completed, E::done},   {Outcome::completedHurt, E::done}, {Outcome::endedTooHard, E::done},
        {Outcome::deferred, E::snoozed}, {Outcome::released, E::released},  {Outcome::timedOut, E::released},
        {Outcome::dropped, E::released}, {std::nullopt, E::released},
    };
    for (const auto& [outcome, ending] : rows)
        EXPECT_EQ(firstExerciseEnding(outcome), ending) << (outcome ? rawValue(*outcome) : "none");
}

TEST(FirstExerciseEnding, OnlyAnOwedExerciseIsSettledLater) {
    // Each ending, then what a later exercise that is completed, snoozed or ends without an outcome makes of
    // it.
    const struct {
        E ending;
        bool isDeferral;
        bool promises;
        E afterCompleted;
        E afterSnoozed;
        E afterNone;
    } rows[] = {
        {E::done, false, false, E::done, E::done, E::done},
        {E::snoozed, false, true, E::done, E::snoozed, E::released},
        {E::released, false, false, E::released, E::released, E::released},
        {E::deferred, true, true, E::done, E::snoozed, E::released},
        {E::deferredUntilCodexTrust, true, true, E::done, E::snoozed, E::released},
    };
    // Done and released are final: a later completed exercise leaves released as it is. Snoozed is
    // no deferral but still promises an exercise, so completing one turns it into done.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.ending)));
        EXPECT_EQ(isDeferral(row.ending), row.isDeferral);
        EXPECT_EQ(promisesExercise(row.ending), row.promises);
        EXPECT_EQ(afterFirstExercise(row.ending, Outcome::completed), row.afterCompleted);
        EXPECT_EQ(afterFirstExercise(row.ending, Outcome::deferred), row.afterSnoozed);
        EXPECT_EQ(afterFirstExercise(row.ending, std::nullopt), row.afterNone);
    }
}

TEST(FirstExerciseEnding, StoredByCaseName) {
    EXPECT_EQ(nlohmann::json(E::deferredUntilCodexTrust), "deferredUntilCodexTrust");
    EXPECT_EQ(nlohmann::json("snoozed").get<E>(), E::snoozed);
}
