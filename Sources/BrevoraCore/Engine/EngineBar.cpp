/*
 * Feeds the daily bar from the engine's state and turns its answer into a score threshold for one
 * prompt. The short `barFraction` looks up the target and the minute and hands them to the long
 * one, which fills the inputs; the short `barQuantile` passes the resulting share on to the one
 * that scores past prompts. Without a target there is no bar and so no threshold. Nothing here
 * changes the engine.
 */
#include "BrevoraCore/Engine/Engine.hpp"

namespace brevora {

namespace {

// Schedule times are minutes after midnight; the bar counts minutes from 04:00, and an end of 03:00 or earlier
// lies after midnight.
double untilAfterMidnight(const Schedule& schedule) {
    const auto until = static_cast<double>(schedule.until);
    // An end of 02:00 is stored as 120 and becomes 1560, so taking the window's start from it
    // still gives a positive length.
    return schedule.untilIsAfterMidnight() ? until + 1440 : until;
}

constexpr double dayStart = Schedule::dayStartMinutes;

} // namespace

DailyBar::Result Engine::barFraction(int target, const EngineSettings& settings, Date at, int minute) const {
    const LogicalDay day = logicalDay(at, settings);
    // When the stored day is another one, its used count and presentation starts must not weigh on
    // this day.
    const bool isToday = state.today.day == day;
    const auto& schedule = settings.user.schedule;

    DailyBar::Inputs inputs;
    inputs.target = target;
    inputs.used = isToday ? state.today.used() : 0;
    inputs.floor = settings.floor() / 60;
    inputs.agentDays = state.history.agentDays(barAgentDays, day);
    inputs.minute = minute;
    if (schedule.from) {
        inputs.start = static_cast<double>(*schedule.from) - dayStart;
    } else {
        // Any time: the day starts with its first in-hours prompt.
        const auto* record = state.history.day(day);
        // Before the first in-hours prompt the start is the current minute, so a cold start counts
        // none of the day as gone while the window is open.
        inputs.start = record && record->firstInHours ? *record->firstInHours : minute;
    }
    inputs.end = untilAfterMidnight(schedule) - dayStart;
    if (isToday) inputs.presentationStarts = state.today.presentationStarts;
    inputs.now = at;
    return DailyBar::fraction(inputs);
}

std::optional<DailyBar::Result> Engine::barFraction(const EngineSettings& settings, Date at) const {
    const auto dayTarget = target(settings);
    if (!dayTarget) return std::nullopt;
    return barFraction(*dayTarget, settings, at, LogicalDay::minutesAfterStart(at, settings.calendar));
}

std::optional<double> Engine::barQuantile(const PromptRecord& record, double fraction) const {
    // Scored with today's weights rather than the stored scores, so the threshold follows the model as it learns.
    const ModelHead head = record.head();
    const auto& weights = state.model.weights(head);
    std::vector<double> scores;
    const auto& records = ring.records();
    // Walks from the newest record back and stops at `scoredRecords` scores; skipped records do
    // not count towards that limit.
    for (auto it = records.rbegin(); it != records.rend() && scores.size() < DailyBar::scoredRecords; ++it) {
        // The prompt being judged is left out, so it is not measured against itself.
        if (it->id() == record.id() || !it->inHours()) continue;
        if (head == ModelHead::full45 && !it->hasFeatures()) continue;
        scores.push_back(weights.score(*it, head));
    }
    return DailyBar::quantile(std::move(scores), fraction);
}

std::optional<double> Engine::barQuantile(const PromptRecord& record, const EngineSettings& settings, Date at) const {
    const auto bar = barFraction(settings, at);
    if (!bar) return std::nullopt;
    return barQuantile(record, bar->fraction);
}

double Engine::daySpan(Date at, const EngineSettings& settings) const {
    const auto days = state.history.agentDays(barAgentDays, logicalDay(at, settings));
    // Past agent days win over the schedule, which serves only while there are none: 09:00 to
    // 18:00 then gives 540 minutes.
    if (!days.empty()) return DailyBar::span(days);
    const auto& schedule = settings.user.schedule;
    if (!schedule.from) return anyTimeDaySpan;
    return untilAfterMidnight(schedule) - static_cast<double>(*schedule.from);
}

} // namespace brevora
