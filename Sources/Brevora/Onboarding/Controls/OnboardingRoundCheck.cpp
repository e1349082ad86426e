/*
 * Paints a round tick mark in two states and lets the mouse through to whatever lies beneath. The
 * drawing is a static function of a square, a state and a contrast flag, so it also works on
 * another widget's painter; the paint event only supplies the stored state and the current
 * setting. The tick is made in two stages: a centred frame, then a path scaled into it.
 */
#include "Brevora/Onboarding/Controls/OnboardingRoundCheck.hpp"

#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {

OnboardingRoundCheck::OnboardingRoundCheck(double size, QWidget* parent) : QWidget(parent), size_(size) {
    Accessible::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A fractional size is rounded up for the widget while painting keeps the exact one: 21.5
    // gives a 22-wide widget, so the disc isn't cut off.
    const int side = static_cast<int>(std::ceil(size));
    resize(side, side);
}

void OnboardingRoundCheck::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    update();
}

QRectF OnboardingRoundCheck::tickFrame(const QRectF& square) {
    const double w = 0.54 * square.width(), h = 0.42 * square.height();
    return {square.center().x() - w / 2, square.center().y() - h / 2, w, h};
}

QPainterPath OnboardingRoundCheck::checkPath(const QRectF& rect) {
    // The points lie on a 14 × 11 grid stretched to the rectangle. A 20-wide square has a 10.8 ×
    // 8.4 tick frame, so a grid step is about 0.77 × 0.76.
    const double sx = rect.width() / 14, sy = rect.height() / 11;
    QPainterPath path;
    path.moveTo(rect.x() + 1.5 * sx, rect.y() + 5.8 * sy);
    path.lineTo(rect.x() + 5 * sx, rect.y() + 9.2 * sy);
    path.lineTo(rect.x() + 12.5 * sx, rect.y() + 1.5 * sy);
    return path;
}

void OnboardingRoundCheck::paint(QPainter& painter, const QRectF& square, bool on, bool increaseContrast) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const RoundedShape circle = RoundedShape::circle(square);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(circle.path());
        QPen tick(OnboardingStyle::ink(), 2.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        tick.setMiterLimit(10);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(checkPath(tickFrame(square)));
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(OnboardingStyle::white(increaseContrast ? 0.7 : 0.28), 1.5));
        // Drawn in by half the 1.5 stroke, so the ring's outer edge meets the square instead of
        // being clipped by it.
        painter.drawPath(circle.outset(-0.75).path());
    }
    painter.restore();
}

void OnboardingRoundCheck::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(0, 0, size_, size_), on_, ViewContext::of(this).desktop.increaseContrast);
}

} // namespace brevora
