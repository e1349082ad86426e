/*
 * Turns elapsed seconds into the icon's alpha and the ring's scale and opacity, and sizes the
 * ring's window.
 */
#include "Brevora/Onboarding/HandOff/LandingStep.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "BrevoraCore/Overlay/Motion.hpp"

namespace brevora {

LandingStep LandingStep::at(double t) {
    LandingStep step;
    // One full cosine period: at 0.6 s the cosine is -1, giving 1 - 0.3 × 2 = 0.4. Outside the
    // period alpha keeps its default of 1.
    if (t > 0 && t < dipPeriod) step.buttonAlpha = 1 - 0.3 * (1 - std::cos(2 * std::numbers::pi * t / dipPeriod));
    const double e = Motion::easeOut(t / duration);
    step.ringScale = 1 + 0.9 * e;
    step.ringOpacity = 0.55 * (1 - e);
    step.done = t >= duration;
    return step;
}

QRectF LandingStep::ringWindow(const QRectF& icon) {
    const double side = windowFactor * std::max(icon.width(), icon.height());
    return {icon.center() - QPointF(side / 2, side / 2), QSizeF(side, side)};
}

} // namespace brevora
