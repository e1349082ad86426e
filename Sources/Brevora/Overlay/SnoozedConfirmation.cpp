/*
 * Draws a moon, a title and a detail line stacked around a centre point. The constructor fixes the
 * texts, colour, opacity, scale and rise for one moment, so an animation needs a new value for
 * each frame; painting only reads them.
 */
#include "Brevora/Overlay/SnoozedConfirmation.hpp"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

namespace {

constexpr double titleGap = 18;
constexpr double detailGap = 6;

// A filled crescent, its back to the left, in a square of the symbol's size.
QPainterPath crescent(const QRectF& square) {
    const double side = square.width() * 0.84;
    QRectF disc(0, 0, side, side);
    disc.moveCenter(square.center());
    QPainterPath moon;
    moon.addEllipse(disc);
    QPainterPath bite;
    const double biteSide = side * 0.78;
    // For a 34 pt square the disc is 28.56 wide and the bite about 22.28. The bite starts 16.04
    // left of the disc's right edge and 4.46 above its top, so it cuts the upper right and leaves
    // the left and the bottom.
    bite.addEllipse(QRectF(disc.right() - biteSide * 0.72, disc.top() - biteSide * 0.2, biteSide, biteSide));
    return moon.subtracted(bite);
}

} // namespace

// Reduced motion holds the scale at 1 and the rise at 0 but keeps the fade.
SnoozedConfirmation::SnoozedConfirmation(const SnoozeCopy& copy, double t, OverlayLook look)
    : title_(QString::fromStdString(copy.title()), systemFont(30, QFont::DemiBold, -0.4)),
      detail_(QString::fromStdString(copy.detail()), systemFont(17)),
      detailColour_(OverlayStyle::white(look.increaseContrast ? 0.92 : 0.75)),
      label_(QString::fromStdString(copy.spoken())), opacity_(Motion::Snooze::confirmationOpacity(t)),
      scale_(look.reduceMotion ? 1 : Motion::Snooze::confirmationScale(t)),
      rise_(look.reduceMotion ? 0 : Motion::Snooze::confirmationRise(t)) {}

QSizeF SnoozedConfirmation::size() const {
    const double width = std::max({moonSize, title_.size().width(), detail_.size().width()});
    return {width, moonSize + titleGap + title_.size().height() + detailGap + detail_.size().height()};
}

void SnoozedConfirmation::paint(QPainter& painter, QPointF centre) const {
    if (opacity_ <= 0) return;
    painter.save();
    // Multiplied, so a fade already set on the painter still counts.
    painter.setOpacity(painter.opacity() * opacity_);
    painter.translate(centre + QPointF(0, rise_));
    // Scaled after the move, so the block grows about its own centre.
    painter.scale(scale_, scale_);
    double top = -size().height() / 2;
    painter.fillPath(crescent(QRectF(-moonSize / 2, top, moonSize, moonSize)), OverlayStyle::primary);
    top += moonSize + titleGap;
    title_.paint(painter, {0, top}, OverlayStyle::primary);
    top += title_.size().height() + detailGap;
    detail_.paint(painter, {0, top}, detailColour_);
    painter.restore();
}

} // namespace brevora
