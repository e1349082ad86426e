#pragma once

#include <set>
#include <vector>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Day/Weekday.hpp"
#include "BrevoraCore/History/DayRecord.hpp"
#include "BrevoraCore/Picker/PaceState.hpp"

namespace brevora {

struct History;

// The automatic pace: how many exercises a day the application aims for, stepped from the offered days.
namespace Ramp {

// Offered days needed in total before the number may go up.
inline constexpr int minimumOfferedDays = 10;
// Offered days needed since the last change before the number may change again.
inline constexpr int minimumSinceChange = 5;
// Decided slots needed in the days looked at before the number may change.
inline constexpr int minimumDecided = 8;
// Share of decided slots done on the spot needed to go up.
inline constexpr double upOnTheSpot = 0.7;
// Days that met their target needed to go up.
inline constexpr int upTargetMetDays = 3;
// Share of decided slots first deferred above which the number goes down.
inline constexpr double downDeferredFirst = 0.4;
// Work days without an offer after which the number goes down by one, and after which it goes back to 3.
inline constexpr int lapseOne = 5;
inline constexpr int lapseReset = 15;

// The daily run: the lapse rule, then one step from the last five offered days before today.
void update(PaceState& state, const History& history, const LogicalDay& today, const std::set<Weekday>& workDays);
// Lowers the number once per lapse depth for the same last offered day.
void applyLapse(PaceState& state, const LogicalDay& today, const std::set<Weekday>& workDays);
// Moves the number up or down by one, held within 3 to 7.
void step(PaceState& state, const std::vector<DayRecord>& days);

// The working days strictly between two logical days; 0 when they are fewer than two days apart.
int workDaysBetween(const LogicalDay& first, const LogicalDay& second, const std::set<Weekday>& workDays);

} // namespace Ramp

} // namespace brevora
