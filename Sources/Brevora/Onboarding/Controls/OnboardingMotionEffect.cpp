/*
 * Between calls the effect keeps one offset, scale and opacity; a change asks for a repaint, and
 * drawing either passes the source straight through at rest or paints a picture of it under a
 * transform.
 */
#include "Brevora/Onboarding/Controls/OnboardingMotionEffect.hpp"

#include <QPainter>

namespace brevora {

OnboardingMotionEffect::OnboardingMotionEffect(QObject* parent) : QGraphicsEffect(parent) {}

void OnboardingMotionEffect::setMotion(QPointF offset, double scale, double opacity) {
    if (offset == offset_ && scale == scale_ && opacity == opacity_) return;
    offset_ = offset;
    scale_ = scale;
    opacity_ = opacity;
    update();
}

void OnboardingMotionEffect::draw(QPainter* painter) {
    if (opacity_ <= 0) return;
    if (offset_.isNull() && scale_ == 1 && opacity_ >= 1) {
        drawSource(painter);
        return;
    }
    // The picture is made at the painter's own pixel ratio, so a fractional move stays sharp.
    QPoint origin;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::NoPad);
    if (picture.isNull()) return;
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * opacity_);
    // Points go through these calls from the last to the first. With centre x 50, scale 0.5 and
    // offset 10, x 100 becomes 50, 25, 75 and then 85.
    painter->translate(offset_);
    painter->translate(centre);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(origin, picture);
    painter->restore();
}

} // namespace brevora
