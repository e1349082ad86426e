#pragma once

#include <string>
#include <vector>

#include "BrevoraCore/Day/Weekday.hpp"

namespace brevora {

// The locale's standalone weekday names as a calendar gives them, indexed from Sunday = 0: the very short ones
// label the Schedule pane's day chips, the full ones are spoken.
namespace WeekdaySymbols {

std::vector<std::string> veryShort(const std::string& locale);
std::vector<std::string> full(const std::string& locale);

// The symbol of the day when the list has one, else the fallback.
std::string symbol(const std::vector<std::string>& symbols, Weekday day, const std::string& fallback);
// The chip's letter: the very short symbol, else the spoken name.
std::string letter(const std::string& locale, Weekday day);
// The spoken name: the full symbol, else the case name ("monday").
std::string name(const std::string& locale, Weekday day);

} // namespace WeekdaySymbols

} // namespace brevora
