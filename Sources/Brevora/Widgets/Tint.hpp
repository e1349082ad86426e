#pragma once

class QColor;
class QImage;

namespace brevora::Tint {

// The mask's shape in one colour: each pixel keeps the mask's coverage and takes the colour, whatever colours the
// mask was drawn in. At the mask's own pixels and pixel ratio, so a mask made for the screen's pixels stays sharp.
QImage tinted(const QImage& mask, const QColor& colour);

} // namespace brevora::Tint
