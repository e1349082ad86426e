/*
 * Paints one sidebar row in layers: the highlight if selected, then the glyph, then the title.
 */
#include "Brevora/Window/SidebarRow.hpp"

#include <QPainter>

#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Window/Symbol.hpp"

namespace brevora {

void SidebarRow::paint(QPainter& painter, const QRectF& row, const MainWindowStyle& look) const {
    // The painter is the caller's, so its pen, brush and font are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.sidebarSelection);
        painter.drawRoundedRect(row, radius, radius);
    }
    // Centred in its column: 8 + (20 - 15) / 2 = 10.5 from the row's left.
    Symbol::paint(painter, std::string(symbolName(pane)),
                  QRectF(row.left() + inset + (symbolWidth - symbolSide) / 2,
                         row.top() + (row.height() - symbolSide) / 2, symbolSide, symbolSide),
                  look.accent);
    painter.setFont(MainWindowStyle::body());
    painter.setPen(look.primary);
    // The title starts at 8 + 20 + 7 = 35; a row 200 wide leaves it 157.
    const double textLeft = inset + symbolWidth + gap;
    painter.drawText(QRectF(row.left() + textLeft, row.top(), row.width() - textLeft - inset, row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(title(pane)));
    painter.restore();
}

} // namespace brevora
