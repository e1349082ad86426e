#pragma once

#include <QFont>

namespace brevora {

// The interface font: Inter where it is installed, else the desktop's default font. Sizes are in points of the
// design, which are device-independent pixels, so the same text has the same width on every screen and offscreen.
// `tracking` adds that many pixels between letters (negative: tighter), as large titles want.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal, double tracking = 0);

} // namespace brevora
