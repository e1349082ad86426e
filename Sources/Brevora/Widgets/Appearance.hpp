#pragma once

#include <QColor>
#include <QPalette>

namespace brevora {

// Light or dark. A window carries its own (through its view context), so one process can draw windows of both.
enum class Appearance { light, dark };

// The colours of standard widgets in an appearance.
QPalette paletteOf(Appearance appearance);
// The background of a window.
QColor windowColorOf(Appearance appearance);

} // namespace brevora
