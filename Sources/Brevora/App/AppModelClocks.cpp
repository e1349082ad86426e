// Time reaching the model: clock and time-zone changes, the transition timer, sleep and wake, the desk left and
// found again, and each new logical day.
#include "Brevora/App/AppModel.hpp"

namespace brevora {

void AppModel::observeClocks() {
    // Follows the clock events into clockChanged.
}

void AppModel::observeSystem() {
    // Follows lock, sleep, display and session reports and wake.
}

void AppModel::armTransitionTimer() {
    // One timer at the next transition, at most an hour ahead.
}

void AppModel::clockChanged() {
    // Day check, then the clock epoch and the timer.
}

void AppModel::newLogicalDay() {
    // Agents, expired hides, the engine's day housekeeping and the active day.
}

void AppModel::didWake() {
    // Agents, the engine, then the clock.
}

void AppModel::noteActive() {
    // The active day for usage data.
}

} // namespace brevora
