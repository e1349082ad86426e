/*
 * Sizes itself to its text and draws it inside a pill-shaped outline, both in the look's secondary
 * colour.
 */
#include "Brevora/Window/TagView.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

namespace {
constexpr double horizontalPadding = 5;
constexpr double verticalPadding = 1;
constexpr double borderOpacity = 0.6;
} // namespace

TagView::TagView(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(MainWindowStyle::caption2(QFont::Medium));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Rounded up so the text isn't cut: a width of 20.3 gives 20.3 + 2 * 5 = 30.3, so 31.
QSize TagView::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text_) + 2 * horizontalPadding)),
            int(std::ceil(metrics.height() + 2 * verticalPadding))};
}

void TagView::paintEvent(QPaintEvent*) {
    const MainWindowStyle look = MainWindowStyle::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = look.secondary;
    // Scales the colour's own opacity, so one already translucent grows fainter still.
    border.setAlphaF(border.alphaF() * float(borderOpacity));
    painter.setPen(QPen(border, 1));
    // A pen 1 wide reaches half a unit to each side of its path, so the outline moves in by 0.5 to
    // stay whole.
    const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inside, inside.height() / 2, inside.height() / 2);
    painter.setPen(look.secondary);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

} // namespace brevora
