/*
 * Prepares the report of one ended exercise. The constructor makes the time coarse and limits the
 * position in the day, so the property map can copy the fields without further checks. Two static
 * helpers serve the caller before that: one translates a booked outcome into the reported outcome
 * and its reason, the other picks a single reason out of a set. The constructor takes their
 * results as plain arguments and does not check that outcome and reason fit together.
 */
#include "BrevoraCore/Analytics/AnalyticsExerciseEnd.hpp"

#include "BrevoraCore/Analytics/AnalyticsVocabulary.hpp"

#include <algorithm>
#include <cmath>

namespace brevora {

namespace {

// Swapped is never a result of outcomeOf, so a caller reporting a swap has to pass that outcome
// itself.
AnalyticsWord outcomeWord(AnalyticsExerciseEnd::Outcome outcome) {
    using O = AnalyticsExerciseEnd::Outcome;
    switch (outcome) {
    case O::done:
        return AnalyticsWord::constant("done");
    case O::snoozed:
        return AnalyticsWord::constant("snoozed");
    case O::swapped:
        return AnalyticsWord::constant("swapped");
    case O::endedByReason:
        return AnalyticsWord::constant("ended_by_reason");
    case O::released:
        return AnalyticsWord::constant("released");
    case O::timedOut:
        return AnalyticsWord::constant("timed_out");
    }
    return AnalyticsWord::constant("unknown");
}

} // namespace

// Parameters and fields share their names; inside the parentheses the parameter is meant. A
// position of 0 is stored as 1, and 25 as 20.
AnalyticsExerciseEnd::AnalyticsExerciseEnd(MoveID move, VersionID version, bool firstRun,
                                           std::optional<Agent> agent, Outcome outcome,
                                           std::optional<SwapReason> reason, double seconds,
                                           bool agentWorkingAtEnd, bool stepUp, std::int64_t exerciseOfDay)
    : move(std::move(move)), version(std::move(version)), firstRun(firstRun), agent(agent), outcome(outcome),
      reason(reason), seconds(rounded(seconds)), agentWorkingAtEnd(agentWorkingAtEnd), stepUp(stepUp),
      exerciseOfDay(std::clamp<std::int64_t>(exerciseOfDay, 1, maxExerciseOfDay)) {}

std::int64_t AnalyticsExerciseEnd::rounded(double seconds) {
    // Finiteness is tested first because NaN is not <= 0 and would slip past the second test. From
    // there 12.5 s gives 2.5, rounded to 3, so 15; 2 s gives 0.4, so 0; and 5000 s is cut to 3600.
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    // std::round rounds halves away from zero; the cap keeps the conversion in range.
    return static_cast<std::int64_t>(std::round(std::min(seconds, maxSeconds) / 5)) * 5;
}

std::optional<std::pair<AnalyticsExerciseEnd::Outcome, std::optional<SwapReason>>>
AnalyticsExerciseEnd::outcomeOf(brevora::Outcome outcome) {
    using O = brevora::Outcome;
    // Two booked outcomes share endedByReason and differ only in the reason. Unqualified `Outcome`
    // is the report's own enum here, while `O` is the booked one.
    switch (outcome) {
    case O::completed:
        return std::pair{Outcome::done, std::optional<SwapReason>()};
    case O::completedHurt:
        return std::pair{Outcome::endedByReason, std::optional(SwapReason::itHurts)};
    case O::endedTooHard:
        return std::pair{Outcome::endedByReason, std::optional(SwapReason::tooHard)};
    case O::deferred:
        return std::pair{Outcome::snoozed, std::optional<SwapReason>()};
    case O::released:
        return std::pair{Outcome::released, std::optional<SwapReason>()};
    case O::timedOut:
        return std::pair{Outcome::timedOut, std::optional<SwapReason>()};
    case O::dropped:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<SwapReason> AnalyticsExerciseEnd::unmetReason(const std::set<SwapReason>& reasons) {
    // The order of this list is the ranking: a set with tooHard and unclear gives tooHard. An
    // empty set gives none.
    for (const auto reason :
         {SwapReason::itHurts, SwapReason::tooHard, SwapReason::cantDoItHere, SwapReason::unclear})
        if (reasons.contains(reason)) return reason;
    return std::nullopt;
}

std::map<std::string, AnalyticsValue> AnalyticsExerciseEnd::properties() const {
    std::map<std::string, AnalyticsValue> properties{
        {"exercise", AnalyticsValue::word(analyticsWord(move))},
        {"version", AnalyticsValue::word(analyticsWord(version))},
        {"first_run", AnalyticsValue::bool_(firstRun)},
        {"agent", AnalyticsValue::word(agent ? analyticsWord(*agent) : AnalyticsWord::constant("none"))},
        {"outcome", AnalyticsValue::word(outcomeWord(outcome))},
        {"seconds", AnalyticsValue::int_(seconds)},
        {"agent_working_at_end", AnalyticsValue::bool_(agentWorkingAtEnd)},
        {"step_up", AnalyticsValue::bool_(stepUp)},
        {"exercise_of_day", AnalyticsValue::int_(exerciseOfDay)},
    };
    // A missing reason leaves its key out, whereas a missing agent is reported as the word "none".
    if (reason) properties.emplace("reason", AnalyticsValue::word(analyticsWord(*reason)));
    return properties;
}

} // namespace brevora
