#pragma once

#include <string>
#include <vector>

#include "XMLElement.hpp"

namespace brevora::testing {

// Where a figure's drawing lands on its canvas. Every drawn element, stroke included, lies inside the view box,
// and a close-up inset (a group of class "inset": its ring, then what it magnifies) is whole, holds what it
// magnifies inside its ring and has nothing of the figure or its props behind it. An animated figure is read as
// every one of its drawings at once. One line per fault; nothing when the figure is sound.
std::vector<std::string> figureLayoutFaults(const XMLElement& svg);

} // namespace brevora::testing
