#include "Brevora/Overlay/TextBlock.hpp"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

namespace brevora {

TextBlock::TextBlock(const QString& text, const QFont& font, double maxWidth, double extraLeading) : font_(font) {
    const QFontMetricsF metrics(font);
    ascent_ = metrics.ascent();
    const double lineHeight = metrics.height() + extraLeading;
    double width = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(maxWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(maxWidth > 0 ? maxWidth : 1e6);
            const QString piece = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            const double pieceWidth = metrics.horizontalAdvance(piece);
            lines_.push_back({piece, pieceWidth, double(lines_.size()) * lineHeight});
            width = std::max(width, pieceWidth);
        }
        layout.endLayout();
    }
    const double height = lines_.empty() ? 0 : double(lines_.size()) * lineHeight - extraLeading;
    size_ = {maxWidth > 0 ? std::min(width, maxWidth) : width, height};
}

void TextBlock::paint(QPainter& painter, QPointF topCentre, const QColor& colour) const {
    painter.save();
    painter.setFont(font_);
    painter.setPen(colour);
    for (const Line& line : lines_) {
        painter.drawText(QPointF(topCentre.x() - line.width / 2, topCentre.y() + line.top + ascent_), line.text);
    }
    painter.restore();
}

} // namespace brevora
