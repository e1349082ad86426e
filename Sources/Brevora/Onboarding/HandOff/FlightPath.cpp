/*
 * Computes the flight as pure functions of time. The canvas is fixed first and both ends are
 * shifted into it; position and scale then share one eased progress, while opacity runs on its own
 * later curve.
 */
#include "Brevora/Onboarding/HandOff/FlightPath.hpp"

#include "BrevoraCore/Overlay/Motion.hpp"

namespace brevora {

namespace {

// The shrinking accelerates away from the window and settles into the icon.
constexpr Motion::Curve shrink{0.55, 0, 0.6, 1};
constexpr Motion::Curve fadeOut{0.65, 0, 0.35, 1};

double eased(double t) { return shrink(t / FlightPath::duration); }

} // namespace

FlightPath FlightPath::between(const QRectF& start, const QRectF& target) {
    const QRectF canvas = start.united(target).adjusted(-margin, -margin, margin, margin);
    return {.canvas = canvas,
            .start = start.translated(-canvas.topLeft()),
            .targetCentre = target.center() - canvas.topLeft()};
}

// Halfway through the easing the scale is 1 - 0.97 × 0.5 = 0.515.
double FlightPath::scaleAt(double t) const { return 1 + (endScale - 1) * eased(t); }

QRectF FlightPath::frameAt(double t) const {
    const double e = eased(t);
    const QPointF centre = start.center() + (targetCentre - start.center()) * e;
    const double scale = scaleAt(t);
    const QSizeF size(start.width() * scale, start.height() * scale);
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

// The fade starts at 0.18 s and lasts 0.38 s, so it ends with the flight at 0.56 s.
double FlightPath::opacityAt(double t) const { return 1 - fadeOut((t - fadeDelay) / fadeDuration); }

} // namespace brevora
