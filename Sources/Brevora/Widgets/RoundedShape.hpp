#pragma once

#include <QPainterPath>
#include <QRectF>

namespace brevora {

// A rectangle whose corners share one radius: a capsule has half its height, a circle half its side.
struct RoundedShape {
    QRectF rect;
    double radius = 0;

    static RoundedShape capsule(const QRectF& rect) { return {rect, rect.height() / 2}; }
    static RoundedShape circle(const QRectF& rect) { return {rect, rect.width() / 2}; }
    // Grown by a length on every side (shrunk when negative); the radius follows.
    RoundedShape outset(double by) const { return {rect.adjusted(-by, -by, by, by), radius + by}; }
    QPainterPath path() const {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
};

} // namespace brevora
