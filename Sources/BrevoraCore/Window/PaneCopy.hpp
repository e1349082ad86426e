#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Settings/Pace.hpp"
#include "BrevoraCore/Window/PaneCaption.hpp"

// Which caption stands under a control of the settings panes; their fixed texts are in Strings::Window.
namespace brevora::PaneCopy {

// A third area was just tapped: at most two; none chosen: a balanced mix; else nothing.
std::optional<Caption> focusCaption(bool thirdTap, const std::set<FocusArea>& focus);
Caption kitCaption(const Kit& kit);
// `now` is today's automatic number; `span` the working day in minutes. A fixed number the day cannot hold at
// its spacing says how many fit; a span that is no number counts as none, an infinite one holds any number.
Caption paceCaption(const Pace& pace, std::int64_t now, double span);

} // namespace brevora::PaneCopy
