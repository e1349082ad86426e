#pragma once

#include <QColor>

namespace brevora::OverlayStyle {

// The overlay draws in white at fixed opacities on its dark backdrop, and in a near-black ink on white.
inline const QColor primary = Qt::white;
inline const QColor ink = QColor(10, 10, 11);

// The primary colour at an opacity.
inline QColor white(double opacity) {
    QColor colour = primary;
    colour.setAlphaF(float(opacity < 0 ? 0 : opacity > 1 ? 1 : opacity));
    return colour;
}

} // namespace brevora::OverlayStyle
