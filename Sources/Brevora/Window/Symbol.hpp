#pragma once

#include <string>

class QColor;
class QPainter;
class QRectF;

// The shipped monochrome glyphs ("clock", "terminal", "chevron.right", ...) drawn as templates: their shape
// alone, in the colour given. Rendered once per name and pixel size. Main thread only.
namespace brevora::Symbol {

// Fitted into the square, centred; draws nothing when the glyph is not shipped.
void paint(QPainter& painter, const std::string& name, const QRectF& square, const QColor& colour);
// Whether the shipped icons hold the glyph.
bool exists(const std::string& name);

} // namespace brevora::Symbol
