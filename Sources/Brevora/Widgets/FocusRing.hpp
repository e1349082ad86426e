#pragma once

#include "Brevora/Widgets/RoundedShape.hpp"

class QPainter;

namespace brevora {

// The keyboard focus ring of the overlay's controls and the onboarding's alike, one look for the keyboard focus
// across the application: 5 pt outside the control's outline, a 2 pt white line at 0.9
// drawn inside that outline. It looks the same under every look, takes no clicks and is no accessibility element.
namespace FocusRing {
inline constexpr double outset = 5;
inline constexpr double lineWidth = 2;
inline constexpr double opacity = 0.9;

void paint(QPainter& painter, const RoundedShape& control);
} // namespace FocusRing

// A pressed control draws at 0.96 about its centre, when its press style is on.
namespace OverlayPressStyle {
inline constexpr double pressedScale = 0.96;

inline double scale(bool pressed, bool enabled) { return pressed && enabled ? pressedScale : 1; }
} // namespace OverlayPressStyle

} // namespace brevora
