#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/History/DayRecord.hpp"
#include "BrevoraCore/History/ExerciseRecord.hpp"
#include "BrevoraCore/Support/Calendar.hpp"

namespace brevora {

// The log of every presentation and the counters of recent logical days. Questions asked on every pick walk back
// from the newest record and give up after 32 records in a row that do not match, so their cost stays tied to
// the recent tail of an unbounded log.
struct History {
    static constexpr int dayLogLength = 60;
    static constexpr int barAgentDays = 14;
    static constexpr int rampWindow = 5;
    static constexpr int walkMisses = 31;

    struct AreaCounts {
        int total = 0;
        std::map<FocusArea, int> counts;
        friend bool operator==(const AreaCounts&, const AreaCounts&) = default;
    };

    std::vector<ExerciseRecord> exercises;
    // At most one record per day, ascending.
    std::vector<DayRecord> days;

    History() = default;
    History(std::vector<ExerciseRecord> exercises, std::vector<DayRecord> days);

    void append(ExerciseRecord record) { exercises.push_back(std::move(record)); }
    void setDay(DayRecord record);
    void pruneDays(LogicalDay today);

    const DayRecord* day(LogicalDay day) const;
    std::vector<DayRecord> agentDays(int last, LogicalDay before) const;
    std::vector<DayRecord> offeredDayRecords(int last, LogicalDay before) const;

    std::vector<LogicalDay> offeredDays() const;
    std::vector<LogicalDay> offeredDays(int last, LogicalDay before) const;
    int offeredDayCount(LogicalDay before, int upTo) const;
    int offeredDayCount(LogicalDay after, LogicalDay before) const;
    std::optional<LogicalDay> lastOfferedDay(LogicalDay before) const;

    std::vector<ExerciseRecord> exercisesOn(LogicalDay day) const;
    std::set<MoveID> movesSeen(LogicalDay on) const;
    int completed(LogicalDay on) const;
    std::set<VersionID> pickerVersionsSeen(LogicalDay on) const;
    std::set<MoveID> pickerMovesSeen(LogicalDay on) const;
    bool hasPresentation(LogicalDay on) const;
    AreaCounts areaCounts(std::optional<Date> since, int limit) const;
    const ExerciseRecord* lastEngineCompletion(const MoveID& move) const;
    int lifetimeCompleted() const;
    int completedInWeek(LogicalDay day, const Calendar& calendar) const;

    friend bool operator==(const History&, const History&) = default;

private:
    // Visits the records the backward walk takes, newest first.
    template <class Test, class Take>
    void walk(Test test, Take take) const {
        int misses = 0;
        for (auto it = exercises.rbegin(); it != exercises.rend(); ++it) {
            if (test(*it)) {
                take(*it);
                misses = 0;
            } else {
                if (misses == walkMisses) return;
                ++misses;
            }
        }
    }
};

// Both keys are required; lists keep their stored order.
void to_json(nlohmann::json& json, const History& history);
void from_json(const nlohmann::json& json, History& history);

} // namespace brevora
