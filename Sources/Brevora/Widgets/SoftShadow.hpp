#pragma once

#include <QColor>

#include "Brevora/Widgets/RoundedShape.hpp"

class QPainter;

namespace brevora::SoftShadow {

// Draws a shape filled with a colour and blurred by a radius in points, as glows and drop shadows are: a gaussian
// whose deviation is half the radius. Each blurred image is made once per size, radius, colour and pixel ratio
// and kept; main thread only.
void paint(QPainter& painter, const RoundedShape& shape, const QColor& color, double radius);

} // namespace brevora::SoftShadow
