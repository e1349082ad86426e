/*
 * Works out what share of prompts should now lead to an exercise. `fraction` describes a typical
 * day, from past agent days through `share`, `median` and `span` or else from defaults, then
 * weighs the exercises left against the prompts still expected and damps the result by recent
 * presentations. `quantile` stands apart: a caller uses it to turn such a share into a score
 * threshold. Nothing is kept between calls.
 */
#include "BrevoraCore/Engine/DailyBar.hpp"

#include <algorithm>
#include <cmath>

namespace brevora {

double DailyBar::share(const DayRecord& day, double minute) {
    if (day.inHoursPrompts <= 0) return 0;
    // The clamp keeps the bin index from going negative before its cast to an unsigned type.
    const double m = std::clamp(minute, 0.0, 1440.0);
    const double bin = DayRecord::binMinutes;
    const auto k = static_cast<std::size_t>(std::floor(m / bin));
    double sum = 0;
    for (std::size_t i = 0; i < k && i < day.bins.size(); ++i) sum += day.bins[i];
    // With half-hour bins, minute 75 gives k = 2: bins 0 and 1 count whole, bin 2 counts 15/30 of
    // its prompts.
    if (k < day.bins.size()) sum += day.bins[k] * (m - bin * static_cast<double>(k)) / bin;
    return std::min(sum / day.inHoursPrompts, 1.0);
}

double DailyBar::median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double DailyBar::span(const std::vector<DayRecord>& days) {
    std::vector<double> spans;
    spans.reserve(days.size());
    for (const auto& day : days) spans.push_back(day.lastInHours.value_or(0) - day.firstInHours.value_or(0));
    return median(std::move(spans));
}

std::optional<double> DailyBar::quantile(std::vector<double> values, double fraction) {
    if (values.size() < minimumScores) return std::nullopt;
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    // The small subtraction keeps a product that should be whole, such as (1 − 0.7) × 10, at its position.
    double position = std::ceil((1 - fraction) * n - 1e-9) - 1;
    // For 20 values and a fraction of 0.3 the position is 13, the 14th smallest. The negated test
    // also sends NaN to 0.
    if (!(position >= 0)) position = 0;
    if (position > n - 1) position = n - 1;
    return values[static_cast<std::size_t>(position)];
}

DailyBar::Result DailyBar::fraction(const Inputs& in) {
    Result r;
    r.coldStart = in.agentDays.size() < warmAgentDays;
    if (!r.coldStart) {
        std::vector<double> prompts;
        double gone = 0;
        for (const auto& day : in.agentDays) {
            prompts.push_back(day.inHoursPrompts);
            gone += share(day, in.minute);
        }
        r.prompts = median(std::move(prompts));
        r.gone = gone / static_cast<double>(in.agentDays.size());
        r.span = span(in.agentDays);
    } else {
        r.prompts = coldPrompts;
        // An empty or reversed window counts as wholly gone, so no prompts are expected.
        r.gone = in.start < in.end ? std::clamp((in.minute - in.start) / (in.end - in.start), 0.0, 1.0) : 1;
        r.span = std::max(in.end - in.start, 0.0);
    }

    const double left = static_cast<double>(in.target) - static_cast<double>(in.used);
    // The gaps between the exercises left take time in which their prompts cannot be used.
    const double remaining = std::max(in.floor, r.span * (1 - r.gone));
    // The last exercise needs no gap after it, hence left - 1: 3 left, 60 minutes apart, in 480
    // remaining minutes give 1 - 120/480 = 0.75.
    const double factor = remaining > 0 ? std::max(1 - (left - 1) * in.floor / remaining, 0.25) : 1;
    r.expected = (1 - r.gone) * r.prompts * factor;

    double raw = gain * left;
    // An expectation of 1 or less is not divided by, so it cannot inflate the share. With 3 left
    // and 9 expected, raw is 7.5/9 = 0.83, which the clamp cuts to 0.6.
    if (r.expected > 1) raw /= r.expected;
    double clamped = std::clamp(raw, minimumFraction, maximumFraction);
    if (in.used == 0 && r.gone >= consistencyFrom) clamped = std::max(clamped, consistencyFraction);

    for (const Date start : in.presentationStarts) {
        const double age = in.now - start;
        r.dose += age <= 0 ? 1 : std::exp2(-age / doseHalfLife);
    }
    // Damping comes after the clamp, so the result may fall below `minimumFraction`; a dose of 1
    // leaves about 70%.
    r.fraction = clamped * std::exp(-doseWeight * r.dose);
    // Both flags can hold at once: with 2 left, an expectation of 12 up to just under 50 is behind
    // and has room.
    r.behind = left > 0 && behindPromptsPerSlot * left > r.expected;
    r.room = left > 0 && r.expected >= roomPromptsPerSlot * left;
    return r;
}

} // namespace brevora
