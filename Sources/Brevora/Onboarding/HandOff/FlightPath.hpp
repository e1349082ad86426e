#pragma once

#include <QPointF>
#include <QRectF>

namespace brevora {

// Where a window flying into the tray icon is drawn at each moment: it shrinks towards a hundredth or so of its
// size while its centre moves onto the icon's centre, and fades out over the second part of the way. Everything
// is in the coordinates of the canvas, the area the flight is drawn over. Pure.
struct FlightPath {
    static constexpr double endScale = 0.03;
    // Room around both rectangles for the shadow, so that neither it nor the window is ever cut off.
    static constexpr double margin = 40;
    static constexpr double duration = 0.56;
    static constexpr double fadeDelay = 0.18;
    static constexpr double fadeDuration = 0.38;
    // The window's shadow while it flies: black, blurred, below it, and its corners.
    static constexpr double shadowAlpha = 0.45;
    static constexpr double shadowBlur = 30;
    static constexpr double shadowDrop = 14;
    static constexpr double cornerRadius = 16;

    // `start` is the window's frame and `target` the icon's place, both on the screens.
    static FlightPath between(const QRectF& start, const QRectF& target);

    // On the screens.
    QRectF canvas;
    // In the canvas.
    QRectF start;
    QPointF targetCentre;

    // The scale of the window t seconds after take-off, 1 to `endScale`.
    double scaleAt(double t) const;
    // The window's drawn frame t seconds after take-off.
    QRectF frameAt(double t) const;
    // The window's opacity: whole until the fade begins, nothing at the end.
    double opacityAt(double t) const;

    friend bool operator==(const FlightPath&, const FlightPath&) = default;
};

} // namespace brevora
