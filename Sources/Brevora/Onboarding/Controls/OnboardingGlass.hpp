#pragma once

#include "Brevora/Widgets/DesktopSettings.hpp"
#include "Brevora/Widgets/RoundedShape.hpp"

class QPainter;

namespace brevora::OnboardingGlass {

// The two-state surface behind chips, kit tiles and time menus: white when chosen, translucent when not, each
// with a 1 pt border inside its edge.
void paint(QPainter& painter, const RoundedShape& shape, bool isOn, const DesktopSettings& desktop);
// The white-to-grey fill of a chosen surface, also under the selected segment and an on switch.
void paintChosenFill(QPainter& painter, const RoundedShape& shape);

} // namespace brevora::OnboardingGlass
