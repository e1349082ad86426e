/*
 * Fills a one-point-high strip with translucent white, its strength chosen at each paint.
 */
#include "Brevora/Onboarding/Controls/OnboardingHairline.hpp"

#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {

OnboardingHairline::OnboardingHairline(double width, QWidget* parent) : OnboardingPiece(parent) {
    // Rounded up, so 300.4 gives 301 and the rule never falls short.
    resize(static_cast<int>(std::ceil(width)), 1);
}

void OnboardingHairline::paintPiece(QPainter& painter) {
    painter.fillRect(QRectF(rect()), OnboardingStyle::white(context().desktop.increaseContrast ? 0.35 : 0.1));
}

} // namespace brevora
