/*
 * Prepares the painter for the derived pieces, which draw their content in paintPiece.
 */
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

#include <QPainter>

namespace brevora {

OnboardingPiece::OnboardingPiece(QWidget* parent) : QWidget(parent) {
    Accessible::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OnboardingPiece::setOpacity(double opacity) {
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    update();
}

void OnboardingPiece::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before paintPiece, so a piece that fades further must multiply the painter's opacity,
    // not replace it.
    painter.setOpacity(opacity_);
    paintPiece(painter);
}

} // namespace brevora
