#pragma once

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Analytics/AnalyticsValue.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace brevora {

// What the report of one ended showing says. Time on screen is kept coarse (steps of 5 s, at most an hour)
// and the day's position capped, so the report cannot single out a user by exact timings.
struct AnalyticsExerciseEnd {
    enum class Outcome { done, snoozed, swapped, endedByReason, released, timedOut };

    static constexpr std::int64_t maxExerciseOfDay = 20;
    static constexpr double maxSeconds = 3600;

    MoveID move;
    VersionID version;
    bool firstRun = false;
    std::optional<Agent> agent;
    Outcome outcome = Outcome::done;
    std::optional<SwapReason> reason;
    std::int64_t seconds = 0;
    bool agentWorkingAtEnd = false;
    bool stepUp = false;
    std::int64_t exerciseOfDay = 1;

    // Stores `rounded(seconds)` and the position clamped to 1 … `maxExerciseOfDay`.
    AnalyticsExerciseEnd(MoveID move, VersionID version, bool firstRun, std::optional<Agent> agent,
                         Outcome outcome, std::optional<SwapReason> reason, double seconds,
                         bool agentWorkingAtEnd, bool stepUp, std::int64_t exerciseOfDay);

    // To the nearest 5 s, halves away from zero, capped at an hour; 0 for anything not finite or not
    // positive.
    static std::int64_t rounded(double seconds);
    // How a booked outcome is reported, with the reason that goes with it; none for a dropped showing.
    // (`outcome` names the field, so the mapping takes the suffix.)
    static std::optional<std::pair<Outcome, std::optional<SwapReason>>> outcomeOf(brevora::Outcome outcome);
    // The weightiest reason the user gave: it hurts, too hard, can't do it here, unclear.
    static std::optional<SwapReason> unmetReason(const std::set<SwapReason>& reasons);

    // Nine keys, and "reason" when there is one.
    std::map<std::string, AnalyticsValue> properties() const;

    friend bool operator==(const AnalyticsExerciseEnd&, const AnalyticsExerciseEnd&) = default;
};

} // namespace brevora
