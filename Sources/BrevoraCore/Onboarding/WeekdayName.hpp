#pragma once

#include <string>

#include "BrevoraCore/Day/Weekday.hpp"

namespace brevora {

// The weekday's names in the installed language, rendered at each call: "Mon" and "Monday".
std::string shortName(Weekday day);
std::string fullName(Weekday day);

} // namespace brevora
