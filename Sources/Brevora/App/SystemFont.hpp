#pragma once

#include <QFont>

namespace brevora {

// The interface font: Inter where it is installed, else the desktop's default font. Sizes are in points of the
// design, which are device-independent pixels, so the same text has the same width on every screen and offscreen.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace brevora
