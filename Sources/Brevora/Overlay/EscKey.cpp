/*
 * Paints the key cap for a given hold progress and picks the frame of the turning glyph for a
 * given time; neither keeps any state.
 */
#include "Brevora/Overlay/EscKey.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "BrevoraCore/Session/StatusLineContent.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/FocusRing.hpp"
#include "Brevora/Widgets/TextCache.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

void EscKey::paint(QPainter& painter, QPointF topLeft) const {
    const double p = std::clamp(progress, 0.0, 1.0);
    const RoundedShape cap = shape(topLeft);
    const QRectF frame = cap.rect;
    painter.save();
    // The clip gives the square-cornered bar the cap's rounded ends.
    painter.setClipPath(cap.path(), Qt::IntersectClip);
    painter.fillRect(frame, OverlayStyle::white(0.12));
    // At progress 0.5 the bar covers 17 of the 34 points.
    const QRectF bar(frame.left(), frame.top(), p * width, height);
    painter.fillRect(bar, OverlayStyle::primary);

    const QString word = QString::fromStdString(StatusLineContent::escKey());
    painter.setFont(systemFont(12, QFont::DemiBold));
    painter.setPen(OverlayStyle::white(look.increaseContrast ? 0.9 : 0.62));
    TextCache::draw(painter, frame, Qt::AlignCenter | Qt::TextSingleLine, word);
    // The same word is drawn again in ink, cut to the bar, so a letter changes colour exactly at
    // the bar's edge.
    painter.setClipRect(bar, Qt::IntersectClip);
    painter.setPen(OverlayStyle::ink);
    TextCache::draw(painter, frame, Qt::AlignCenter | Qt::TextSingleLine, word);
    painter.restore();

    // Half filled, the normal outline is down to 0.14.
    const double outline = (look.increaseContrast ? 0.6 : 0.28) * (1 - p);
    if (outline > 0) {
        painter.save();
        painter.setPen(QPen(OverlayStyle::white(outline), 1));
        painter.setBrush(Qt::NoBrush);
        // Half a point inwards keeps the whole stroke inside the cap.
        const RoundedShape inside = cap.outset(-0.5);
        painter.drawRoundedRect(inside.rect, inside.radius, inside.radius);
        painter.restore();
    }
    // Painted after the restore, so the cap's clip cannot cut the ring.
    if (focused) FocusRing::paint(painter, cap);
}

const char* ThinkingGlyph::frame(double secondsSinceReference, bool moving) {
    static const char* const frames[] = {"\u00B7", "\u2722", "\u2733", "\u2736", "\u273B",
                                         "\u273D", "\u273B", "\u2736", "\u2733", "\u2722"};
    // A time that is not finite could not be converted to an index.
    if (!moving || !std::isfinite(secondsSinceReference)) return frames[4];
    // Floor modulo, so dates before the reference turn the same way.
    const double tenths = std::floor(secondsSinceReference / 0.1);
    // For -0.05 s, tenths is -1 and the index 9.
    const double index = tenths - 10 * std::floor(tenths / 10);
    return frames[int(index) % 10];
}

} // namespace brevora
