/*
 * Fills its whole area with one of two backdrops, picked afresh from the desktop settings at each
 * paint.
 */
#include "Brevora/Onboarding/Controls/OnboardingGround.hpp"

#include <QPainter>
#include <QRadialGradient>

#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {

OnboardingGround::OnboardingGround(QWidget* parent) : OnboardingPiece(parent) {
    // The parent's size is taken once; nothing here follows a later resize.
    if (parent) resize(parent->size());
}

void OnboardingGround::paintPiece(QPainter& painter) {
    const QRectF area(rect());
    // Opaque where the user asks for less transparency, and where no window can be see-through.
    if (const DesktopSettings& desktop = context().desktop; desktop.reduceTransparency || !desktop.windowSystemComposites) {
        painter.fillRect(area, OnboardingStyle::plate());
        return;
    }
    QColor ground = OnboardingStyle::ground();
    ground.setAlphaF(0.7);
    painter.fillRect(area, ground);
    // Centred on the top edge, the circle shows only its lower half and has faded out 420 pt down.
    QRadialGradient glow(QPointF(area.center().x(), 0), glowRadius);
    glow.setColorAt(0, OnboardingStyle::white(0.05));
    glow.setColorAt(1, OnboardingStyle::white(0));
    painter.fillRect(area, glow);
}

} // namespace brevora
