#include "Brevora/Widgets/FocusRing.hpp"

#include <QPainter>
#include <QPainterPath>

#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

void FocusRing::paint(QPainter& painter, const RoundedShape& control) {
    // A line centred half its width inside the ring's outline lies wholly inside it.
    const RoundedShape line = control.outset(outset - lineWidth / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OverlayStyle::white(opacity), lineWidth));
    painter.drawPath(line.path());
    painter.restore();
}

} // namespace brevora
