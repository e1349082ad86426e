#pragma once

#include <optional>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Support/Calendar.hpp"

namespace brevora {

// The settings snapshot passed into every engine call.
struct EngineSettings {
    UserSettings user;
    // The calendar of logical days.
    Calendar calendar;
    // When set, replaces the day computed from the time.
    std::optional<LogicalDay> engineDay;

    LogicalDay day(Date at) const { return engineDay ? *engineDay : LogicalDay(at, calendar); }
};

} // namespace brevora
