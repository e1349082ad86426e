#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Day/OffUntil.hpp"
#include "BrevoraCore/Day/Weekday.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// A half-open range of instants; empty when `upper` is not after `lower`.
struct DateWindow {
    Date lower;
    Date upper;

    bool isEmpty() const { return !(lower < upper); }
    bool contains(Date date) const { return lower <= date && date < upper; }
    friend bool operator==(const DateWindow&, const DateWindow&) = default;
};

// The working hours: the weekdays on which exercises may come and the wall-clock minutes between which they
// may come. No start means the start of the logical day (04:00); an end of 180 or less lies after midnight.
struct Schedule {
    static constexpr std::int64_t defaultUntil = 1140;
    static constexpr std::int64_t latestAfterMidnight = 180;
    // The start of the logical day in minutes after midnight, taken when there is no start.
    static constexpr std::int64_t dayStartMinutes = 240;

    std::set<Weekday> workDays;
    std::optional<std::int64_t> from;
    std::int64_t until = defaultUntil;

    static Schedule standard(const Calendar& calendar);
    // The weekdays that are not part of the locale's weekend; Monday to Friday when that leaves none.
    static std::set<Weekday> localeWorkDays(const Calendar& calendar);

    bool untilIsAfterMidnight() const { return until <= latestAfterMidnight; }
    bool hasWindow() const { return from.value_or(dayStartMinutes) < until || untilIsAfterMidnight(); }
    bool isWorkDay(const LogicalDay& day) const { return workDays.contains(day.weekday()); }

    // The day's open window, whatever its weekday.
    DateWindow window(const LogicalDay& day, const Calendar& calendar) const;
    // Only the instant's own logical day is consulted.
    bool isOpen(Date date, const Calendar& calendar) const;
    // The first opening strictly after the instant within the instant's logical day and the seven after it.
    std::optional<Date> nextOpening(Date after, const Calendar& calendar) const;
    // Absent while open.
    std::optional<OffUntil> offUntil(Date date, const Calendar& calendar) const;

    friend bool operator==(const Schedule&, const Schedule&) = default;
};

// {"workDays": [2, 3], "from": 540, "until": 1140}; "from" only when present. Ranges are not checked.
void to_json(nlohmann::json& json, const Schedule& schedule);
void from_json(const nlohmann::json& json, Schedule& schedule);

} // namespace brevora
