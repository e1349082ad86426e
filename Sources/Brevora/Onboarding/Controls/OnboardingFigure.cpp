/*
 * Keeps a figure's name, size and colour and has `OnboardingFigures` paint them. The widget is
 * rounded up to whole points while the figure keeps its exact size: 40.5 is drawn in a widget 41
 * wide.
 */
#include "Brevora/Onboarding/Controls/OnboardingFigure.hpp"

#include <cmath>

#include "Brevora/Onboarding/Controls/OnboardingFigures.hpp"

namespace brevora {

OnboardingFigure::OnboardingFigure(std::string figure, double size, QWidget* parent)
    : OnboardingPiece(parent), figure_(std::move(figure)), size_(size) {
    const int side = static_cast<int>(std::ceil(size));
    resize(side, side);
}

void OnboardingFigure::setColour(QColor colour) {
    colour_ = colour;
    update();
}

void OnboardingFigure::paintPiece(QPainter& painter) {
    OnboardingFigures::paint(painter, figure_, QRectF(0, 0, size_, size_), colour_);
}

} // namespace brevora
