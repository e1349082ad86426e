/*
 * Draws one pill around a centre chosen by the caller, from the struct's fields and the pressed
 * flag alone. The same outline from shape() serves the face, the border and the focus ring.
 */
#include "Brevora/Overlay/ChoicePill.hpp"

#include <QPainter>

#include "BrevoraCore/Overlay/ChoiceRowLayout.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/FocusRing.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

RoundedShape ChoicePill::shape(QPointF center) const {
    const double height = ChoiceRowLayout::pillHeight;
    return RoundedShape::capsule(QRectF(center.x() - width / 2, center.y() - height / 2, width, height));
}

double ChoicePill::scale(bool pressed) const {
    return chosen ? OverlayPressStyle::pressedScale : OverlayPressStyle::scale(pressed, true);
}

void ChoicePill::paint(QPainter& painter, QPointF center, bool pressed) const {
    const RoundedShape outline = shape(center);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving the centre to the origin and back makes the pill shrink in place instead of sliding
    // towards the painter's origin.
    painter.translate(center);
    painter.scale(scale(pressed), scale(pressed));
    painter.translate(-center);

    painter.fillPath(outline.path(), chosen ? OverlayStyle::white(1) : OverlayStyle::white(hovered ? 0.16 : 0.10));
    if (!chosen) {
        painter.setBrush(Qt::NoBrush);
        // The outline is drawn half a point in, so the 1 pt stroke stays within the pill's edge.
        painter.setPen(QPen(OverlayStyle::white(look.increaseContrast ? 0.6 : 0.22), 1));
        painter.drawPath(outline.outset(-0.5).path());
    }
    painter.setFont(systemFont(15, QFont::Medium));
    painter.setPen(chosen ? OverlayStyle::ink : OverlayStyle::white(look.increaseContrast ? 0.92 : 0.85));
    // Never wrapped or cut: the text may overflow its frame.
    painter.drawText(outline.rect, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine,
                     QString::fromStdString(ScreenTypography::set(label)));
    painter.restore();

    // Painted after the restore, so the ring keeps its full size around a pill that is pressed or
    // chosen.
    if (focused) FocusRing::paint(painter, outline);
}

} // namespace brevora
