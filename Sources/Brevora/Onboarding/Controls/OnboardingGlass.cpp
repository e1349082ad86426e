/*
 * Fills a rounded shape for its chosen or unchosen state, then strokes a thin white border over
 * the fill. Both functions save and restore the painter, so the caller's pen and brush survive.
 */
#include "Brevora/Onboarding/Controls/OnboardingGlass.hpp"

#include <QLinearGradient>
#include <QPainter>

#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {

void OnboardingGlass::paintChosenFill(QPainter& painter, const RoundedShape& shape) {
    QLinearGradient fill(shape.rect.topLeft(), shape.rect.bottomLeft());
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor::fromRgbF(0.9, 0.9, 0.9));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(shape.path());
    painter.restore();
}

void OnboardingGlass::paint(QPainter& painter, const RoundedShape& shape, bool isOn, const DesktopSettings& desktop) {
    painter.save();
    if (isOn) {
        paintChosenFill(painter, shape);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::white(0.08));
        painter.drawPath(shape.path());
    }
    // The contrast setting changes only the unchosen border; a chosen shape keeps 0.35.
    const double border = isOn ? 0.35 : (desktop.increaseContrast ? 0.6 : 0.18);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OnboardingStyle::white(border), 1));
    // Drawn in by half the pen's width, so that the 1-point stroke does not spill over the shape's
    // edge.
    painter.drawPath(shape.outset(-0.5).path());
    painter.restore();
}

} // namespace brevora
