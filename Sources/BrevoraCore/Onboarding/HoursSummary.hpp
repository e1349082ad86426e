#pragma once

#include <set>
#include <span>
#include <string>

#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Day/Schedule.hpp"
#include "BrevoraCore/Day/Weekday.hpp"
#include "BrevoraCore/Support/Calendar.hpp"

namespace brevora {

// The title and caption of the ready page's hours row: "Evenings and weekends off", "Weekdays until 19:00.".
struct HoursSummary {
    std::string title;
    std::string caption;

    HoursSummary(const Schedule& schedule, const Calendar& calendar, ClockStyle clock);

    // The days as short names in week order, three or more in a row as one range: "Mon–Wed, Fri". Runs
    // stop at the week's end; an empty set gives "".
    static std::string dayRanges(const std::set<Weekday>& days, std::span<const Weekday> week);

    friend bool operator==(const HoursSummary&, const HoursSummary&) = default;
};

} // namespace brevora
