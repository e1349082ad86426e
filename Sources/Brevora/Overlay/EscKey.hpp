#pragma once

#include <QPointF>
#include <QRectF>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"

class QPainter;

namespace brevora {

// The drawn Esc key cap of the status line, filling from the left as a hold runs: a white bar under the word "esc",
// which reads dark where the bar covers it, and an outline that fades as the cap fills.
struct EscKey {
    static constexpr double width = 34;
    static constexpr double height = 21;
    static constexpr double radius = 6;

    double progress = 0;
    bool focused = false;
    OverlayLook look{};

    // The cap's outline with its top left at a point.
    static RoundedShape shape(QPointF topLeft) { return {QRectF(topLeft, QSizeF(width, height)), radius}; }
    void paint(QPainter& painter, QPointF topLeft) const;
};

// The working agent's turning glyph: ten frames, each a tenth of a second, in step with the clock. A still view or
// Reduce Motion shows "✻".
struct ThinkingGlyph {
    static constexpr double box = 14;

    static const char* frame(double secondsSinceReference, bool moving);
};

} // namespace brevora
