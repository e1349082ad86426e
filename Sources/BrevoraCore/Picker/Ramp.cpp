/*
 * Adjusts the daily exercise number from how recent offered days went. The daily run first lowers
 * the number for a long gap without offers, then sums the recent day records and may move it by
 * one. Both rules write the same state and reset offeredSinceChange, which holds back the step
 * rule until that count has grown again.
 */
#include "BrevoraCore/Picker/Ramp.hpp"

#include <algorithm>

#include "BrevoraCore/History/History.hpp"

namespace brevora {

int Ramp::workDaysBetween(const LogicalDay& first, const LogicalDay& second, const std::set<Weekday>& workDays) {
    const std::int64_t span = first.days(second);
    if (span < 2 || workDays.empty()) return 0;
    const std::int64_t inner = span - 1;
    // Whole weeks hold every working day once; only the remainder needs its weekdays looked at.
    std::int64_t count = (inner / 7) * static_cast<std::int64_t>(workDays.size());
    const LogicalDay start = first.next();
    // Nine inner days from a Tuesday, with Monday to Friday worked: the whole week gives 5, then
    // Tuesday and Wednesday add 2, so 7.
    for (std::int64_t offset = 0; offset < inner % 7; ++offset)
        if (workDays.contains(start.adding(offset).weekday())) ++count;
    return static_cast<int>(count);
}

void Ramp::update(PaceState& state, const History& history, const LogicalDay& today,
                  const std::set<Weekday>& workDays) {
    // The lapse goes first: when it acts, offeredSinceChange is 0 and the step below returns
    // without a change.
    applyLapse(state, today, workDays);
    step(state, history.offeredDayRecords(History::rampWindow, today));
    state.updatedOn = today;
}

void Ramp::applyLapse(PaceState& state, const LogicalDay& today, const std::set<Weekday>& workDays) {
    if (!state.lastOffered || state.lastOffered->ordinal() >= today.ordinal()) return;
    const int gap = workDaysBetween(*state.lastOffered, today, workDays);
    const std::int64_t depth = gap >= lapseReset ? 2 : gap >= lapseOne ? 1 : 0;
    // Each depth acts once per last offered day, so a lapse that keeps growing lowers once, then resets once.
    const bool sameLapse = state.lapse && state.lapse->lastOffered == *state.lastOffered;
    // With n at 6, a gap of 5 lowers it to 5 and records depth 1; at 15 the same lapse resets it
    // to the lowest. A gap first seen at 15 resets at once.
    if (sameLapse ? state.lapse->level >= depth : gap < lapseOne) return;
    state.n = gap >= lapseReset ? PaceState::lowest : std::max(state.n - 1, PaceState::lowest);
    state.offeredSinceChange = 0;
    state.lapse = PaceState::Lapse{*state.lastOffered, depth};
}

void Ramp::step(PaceState& state, const std::vector<DayRecord>& days) {
    std::int64_t decided = 0;
    std::int64_t onTheSpot = 0;
    std::int64_t deferredFirst = 0;
    int metDays = 0;
    for (const auto& day : days) {
        decided += day.decided;
        onTheSpot += day.onTheSpot;
        deferredFirst += day.deferredFirst;
        if (day.targetMet()) ++metDays;
    }
    // Needing 8 decided slots also keeps the divisions below from dividing by zero.
    if (decided < minimumDecided || state.offeredSinceChange < minimumSinceChange) return;
    const double spot = static_cast<double>(onTheSpot) / static_cast<double>(decided);
    const double deferredShare = static_cast<double>(deferredFirst) / static_cast<double>(decided);

    std::int64_t candidate = state.n;
    // Seven of ten done on the spot is enough here, while four of ten deferred does not lower the
    // number, as that limit must be exceeded.
    if (state.offeredDays >= minimumOfferedDays && spot >= upOnTheSpot && metDays >= upTargetMetDays)
        candidate = state.n + 1;
    else if (deferredShare > downDeferredFirst)
        candidate = state.n - 1;
    else
        return;
    const std::int64_t held = std::clamp(candidate, PaceState::lowest, PaceState::highest);
    // At either limit nothing changed, so the count since the last change is kept.
    if (held == state.n) return;
    state.n = held;
    state.offeredSinceChange = 0;
}

} // namespace brevora
