#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Settings/Pace.hpp"

namespace brevora {

// The counters of one logical day.
struct DayRecord {
    static constexpr int binCount = 48;
    static constexpr int binMinutes = 30;
    static constexpr int agentDayPrompts = 3;

    LogicalDay day;
    bool workDay = true;
    // 0 when the day has no target.
    int target = 3;
    // Absent under the automatic pace.
    std::optional<Pace::Kind> pace;
    int prompts = 0;
    int inHoursPrompts = 0;
    std::optional<int> firstInHours;
    std::optional<int> lastInHours;
    // In-hours prompts per half hour after 04:00; always exactly `binCount` entries.
    std::vector<int> bins = std::vector<int>(binCount, 0);
    bool offered = false;
    int presentations = 0;
    int decided = 0;
    int onTheSpot = 0;
    int deferredFirst = 0;
    int completed = 0;
    int dropped = 0;
    int rowsOffered = 0;
    int rowsAnswered = 0;

    DayRecord(LogicalDay day, bool workDay, int target) : day(day), workDay(workDay), target(target) {}

    // Counts one prompt; minutes are clamped into the day.
    void recordPrompt(int minutesAfterStart, bool inHours);

    bool isAgentDay() const { return workDay && inHoursPrompts >= agentDayPrompts; }
    bool targetMet() const { return pace != Pace::Kind::noLimit && completed >= target; }

    friend bool operator==(const DayRecord&, const DayRecord&) = default;
};

// Lenient: only "day" is required; the bins are padded or cut to exactly 48.
void to_json(nlohmann::json& json, const DayRecord& record);

} // namespace brevora

template <>
struct nlohmann::adl_serializer<brevora::DayRecord> {
    static brevora::DayRecord from_json(const nlohmann::json& json);
    static void to_json(nlohmann::json& json, const brevora::DayRecord& record) { brevora::to_json(json, record); }
};
