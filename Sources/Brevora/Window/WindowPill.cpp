/*
 * Draws a push button as a capsule and sizes it from its title. The size chosen at construction
 * sets both the font and the height, and `sizeHint` and `paintEvent` share one margin, so the
 * capsule drawn fills the hinted size less that margin. Colours are looked up again at each paint,
 * so nothing about the look is stored here.
 */
#include "Brevora/Window/WindowPill.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

namespace {

// Room round the capsule for the focus ring.
constexpr int pillMargin = 3;

} // namespace

WindowPill::WindowPill(const QString& title, Size size, QWidget* parent) : QPushButton(title, parent), size_(size) {
    setFont(size == Size::small ? MainWindowStyle::callout(QFont::Medium) : MainWindowStyle::body(QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WindowPill::sizeHint() const {
    const double height = size_ == Size::small ? smallHeight : regularHeight;
    const double width = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * padding;
    // The width never falls below the height, so a very short title still gets a full capsule. A
    // regular pill with a title 50.4 wide gives 78.4, rounded up to 79, plus 6 of margin: 85 by
    // 32.
    return {int(std::ceil(std::max(width, height))) + 2 * pillMargin, int(std::ceil(height)) + 2 * pillMargin};
}

// The whole widget takes clicks, the margin round the capsule included.
bool WindowPill::hitButton(const QPoint& position) const { return rect().contains(position); }

void WindowPill::paintEvent(QPaintEvent*) {
    const MainWindowStyle look = MainWindowStyle::of(this);
    const bool dark = look.appearance == Appearance::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(MainWindowStyle::chipDisabledOpacity);
    const RoundedShape shape = RoundedShape::capsule(QRectF(rect()).adjusted(pillMargin, pillMargin, -pillMargin, -pillMargin));
    const bool prominent = isDefault();
    QColor fill = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    fill.setAlphaF(dark ? 0.14f : 0.07f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(prominent ? look.chipOnFill : fill);
    painter.drawPath(shape.path());
    if (look.increasedContrast) {
        QColor outline = look.primary;
        outline.setAlphaF(float(MainWindowStyle::chipOutlineOff));
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        // Moved in by half the pen's width, so the 1 wide line stays inside the fill's edge.
        painter.drawPath(RoundedShape::capsule(shape.rect.adjusted(0.5, 0.5, -0.5, -0.5)).path());
        painter.setPen(Qt::NoPen);
    }
    if (isDown()) {
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(MainWindowStyle::chipPressedOpacity)));
        painter.drawPath(shape.path());
    }
    painter.setFont(font());
    painter.setPen(prominent ? QColor(Qt::white) : look.primary);
    painter.drawText(shape.rect, Qt::AlignCenter, text());
    // Reaches 1.5 past the capsule, into the margin of 3; a smaller margin could clip the ring.
    if (hasFocus()) look.paintFocusRing(painter, shape.outset(1.5).path());
}

} // namespace brevora
