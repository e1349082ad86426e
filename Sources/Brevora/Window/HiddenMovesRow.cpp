/*
 * Paints one clickable row by hand: the title at the leading edge, the count and a chevron at the
 * trailing one. The constructor fixes the text, font and focus policy, setCount stores the number
 * and asks for a repaint, and paintEvent reads both back to draw them.
 */
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

#include "Brevora/Window/HiddenMovesRow.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include "Brevora/Window/Symbol.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

namespace {
constexpr double chevronSide = 10;
constexpr double gap = 6;
} // namespace

HiddenMovesRow::HiddenMovesRow(QWidget* parent) : QAbstractButton(parent) {
    setText(QString::fromStdString(Strings::Window::Exercises::hiddenExercises()));
    setFont(MainWindowStyle::body());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void HiddenMovesRow::setCount(std::int64_t count) {
    count_ = count;
    setAccessibleName(QString::fromStdString(Strings::Window::Exercises::hiddenExercisesSpoken(count)));
    // A repaint is enough here: sizeHint does not measure the number, so a new count never changes
    // the layout.
    update();
}

QSize HiddenMovesRow::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The 80 leaves room after the title for the number, the gap and the chevron; the height never
    // falls below 22.
    return {int(metrics.horizontalAdvance(text()) + 80), int(std::max(metrics.height(), 22.0))};
}

void HiddenMovesRow::paintEvent(QPaintEvent*) {
    const MainWindowStyle look = MainWindowStyle::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    // The plain decimal count, then the chevron at the trailing edge.
    const QRectF chevron(width() - chevronSide, (height() - chevronSide) / 2, chevronSide, chevronSide);
    // Placed from the right: in a row 200 wide the chevron starts at 190, and the number ends at
    // 184, 6 before it.
    Symbol::paint(painter, "chevron.right", chevron, look.secondary);
    const QString number = QString::number(count_);
    const double numberWidth = QFontMetricsF(font()).horizontalAdvance(number);
    painter.setPen(look.secondary);
    painter.drawText(QRectF(chevron.left() - gap - numberWidth, 0, numberWidth, height()), Qt::AlignCenter, number);
}

} // namespace brevora
