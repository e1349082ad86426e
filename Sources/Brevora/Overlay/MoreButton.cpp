/*
 * Draws the round More button about a center the caller supplies and picks its spoken label. One
 * circle from `shape` serves the fill, the border and the focus ring, while `glyph` drives both
 * the cross-fade of the two symbols and the label.
 */
#include "Brevora/Overlay/MoreButton.hpp"

#include <QPainter>

#include "BrevoraCore/Localization/Generated/OverlayStrings.hpp"
#include "BrevoraCore/Overlay/ChoiceRowLayout.hpp"
#include "Brevora/Widgets/FocusRing.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

namespace {

// Three dots, as wide as a 15 pt semibold ellipsis.
void paintEllipsis(QPainter& painter, QPointF center, const QColor& color) {
    constexpr double dot = 3.2;
    constexpr double spacing = 5.6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The centers fall at -5.6, 0 and 5.6, so the row is 2 * 5.6 + 3.2 = 14.4 wide and symmetric
    // about `center`.
    for (int i = -1; i <= 1; ++i) painter.drawEllipse(center + QPointF(i * spacing, 0), dot / 2, dot / 2);
}

// Two crossing strokes with round caps, the size of a 13 pt semibold cross.
void paintCross(QPainter& painter, QPointF center, const QColor& color) {
    constexpr double half = 4.9;
    QPen pen(color, 1.9);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(center + QPointF(-half, -half), center + QPointF(half, half));
    painter.drawLine(center + QPointF(-half, half), center + QPointF(half, -half));
}

} // namespace

RoundedShape MoreButton::shape(QPointF center) const {
    const double size = ChoiceRowLayout::buttonSize;
    return RoundedShape::circle(QRectF(center.x() - size / 2, center.y() - size / 2, size, size));
}

void MoreButton::paint(QPainter& painter, QPointF center, bool pressed) const {
    const RoundedShape outline = shape(center);
    const double scale = OverlayPressStyle::scale(pressed, true);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling works about the painter's origin, so the center is moved there and back; without
    // this a pressed button would also shift.
    painter.translate(center);
    painter.scale(scale, scale);
    painter.translate(-center);

    painter.fillPath(outline.path(), OverlayStyle::white(raised ? 0.16 : 0.10));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OverlayStyle::white(look.increaseContrast ? 0.6 : 0.22), 1));
    // Half of the 1 wide pen falls on each side of its path: drawn half a unit further in, the
    // border stays within the fill.
    painter.drawPath(outline.outset(-0.5).path());

    const double symbols = raised || look.increaseContrast ? 0.92 : 0.75;
    // With `symbols` at 0.75 and `glyph` at 0.25, the dots get 0.5625 and the cross 0.1875.
    if (glyph < 1) paintEllipsis(painter, center, OverlayStyle::white(symbols * (1 - glyph)));
    if (glyph > 0) paintCross(painter, center, OverlayStyle::white(symbols * glyph));
    painter.restore();

    // Painted after the restore, so the ring keeps its size while the button is pressed.
    if (focused) FocusRing::paint(painter, outline);
}

QString MoreButton::accessibilityLabel() const {
    return QString::fromStdString(glyph >= 0.5 ? Strings::Overlay::More::cancel() : Strings::Overlay::More::label());
}

} // namespace brevora
