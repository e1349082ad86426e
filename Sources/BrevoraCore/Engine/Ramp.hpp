#pragma once

#include <set>
#include <vector>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Day/Weekday.hpp"
#include "BrevoraCore/Engine/DayRecord.hpp"
#include "BrevoraCore/Engine/PaceState.hpp"

namespace brevora {

struct History;

// The automatic pace: how many exercises a day the application aims for, stepped from the offered days.
namespace Ramp {

// The working days strictly between two logical days; 0 when they are fewer than two days apart.
int workDaysBetween(const LogicalDay& first, const LogicalDay& second, const std::set<Weekday>& workDays);

} // namespace Ramp

} // namespace brevora
