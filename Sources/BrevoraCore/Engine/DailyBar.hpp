#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "BrevoraCore/History/DayRecord.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// How choosy the engine is at a moment of the day: from the in-hours prompts still to come today and the
// exercises left, the share of prompts that should lead to an exercise, and whether the engine is behind or has
// room. Pure functions of plain inputs; minutes count from 04:00, the start of the logical day.
struct DailyBar {
    // Prompts asked for per exercise left, before dividing by the prompts expected.
    static constexpr double gain = 2.5;
    static constexpr double minimumFraction = 0.05;
    static constexpr double maximumFraction = 0.6;
    // Once this share of the day is gone with nothing done, the fraction is at least `consistencyFraction`.
    static constexpr double consistencyFrom = 0.5;
    static constexpr double consistencyFraction = 0.3;
    // Fewer expected prompts per exercise left than this is behind; at least `roomPromptsPerSlot` is room.
    static constexpr double behindPromptsPerSlot = 25;
    static constexpr double roomPromptsPerSlot = 6;
    static constexpr double minimumProbability = 0.7;
    static constexpr std::size_t warmAgentDays = 1;
    // In-hours prompts assumed per day without history.
    static constexpr double coldPrompts = 12;
    static constexpr std::size_t minimumScores = 20;
    static constexpr std::size_t scoredRecords = 300;
    // A presentation counts half as much in the recent dose after this many seconds.
    static constexpr double doseHalfLife = 4500;
    static constexpr double doseWeight = 0.35;

    struct Inputs {
        int target = 0;
        // Engine exercises completed or dropped today.
        int used = 0;
        // Minutes between exercises.
        double floor = 0;
        // Recent work days with at least three in-hours prompts.
        std::vector<DayRecord> agentDays;
        double minute = 0;
        // Today's working window.
        double start = 0;
        double end = 0;
        std::vector<Date> presentationStarts;
        Date now;
    };

    struct Result {
        // No agent days: the estimate rests on defaults.
        bool coldStart = true;
        // In-hours prompts of a typical day.
        double prompts = 0;
        // Share of a typical day's prompts already past, 0...1.
        double gone = 0;
        // Minutes of a typical day from its first to its last in-hours prompt.
        double span = 0;
        // Prompts still expected today, reduced for the spacing of the exercises left.
        double expected = 0;
        bool behind = false;
        bool room = false;
        // Recent presentations, each weighted by its age.
        double dose = 0;
        // The share of prompts that should now lead to an exercise.
        double fraction = 0;

        friend bool operator==(const Result&, const Result&) = default;
    };

    static Result fraction(const Inputs& inputs);
    // The share of the day's in-hours prompts that came before the minute, the current half hour in proportion.
    static double share(const DayRecord& day, double minute);
    // 0 for no values.
    static double median(std::vector<double> values);
    static double span(const std::vector<DayRecord>& days);
    // The value that about `fraction` of the values reach; absent below `minimumScores` values.
    static std::optional<double> quantile(std::vector<double> values, double fraction);
};

} // namespace brevora
