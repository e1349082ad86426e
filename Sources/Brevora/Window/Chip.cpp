/*
 * Measures and paints a two-state button and reports its state to accessibility. The state lives
 * in on_, not in QAbstractButton's own checked flag: a click only emits the wanted value, setOn
 * alone writes it, and painting and the accessible facts read it. The size hint adds the same
 * padding that painting takes off again around the label.
 */
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

#include "Brevora/Window/Chip.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

Chip::Chip(const QString& text, std::optional<double> minWidth, QWidget* parent)
    : QAbstractButton(parent), minWidth_(minWidth) {
    setText(text);
    setFont(MainWindowStyle::body());
    setFocusPolicy(Qt::TabFocus);
    Accessible::install();
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT flipped(!on_); });
}

void Chip::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    update();
}

QSize Chip::sizeHint() const {
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // The minimum is a floor, not a fixed width. With a padding of 8, a text 10 wide needs 26, so
    // a minimum of 30 wins; a text 40 wide needs 56 and gets it.
    const double width = std::max(textWidth + 2 * MainWindowStyle::chipPadding, minWidth_.value_or(0));
    const double height = std::max(QFontMetricsF(font()).height(), MainWindowStyle::chipMinHeight);
    return {int(std::ceil(width)), int(std::ceil(height))};
}

AccessibleFacts Chip::accessibleFacts() const {
    // The drawn text may stand short for the name (a day's letter).
    auto facts = AccessibleFacts::forToggle(accessibleName().isEmpty() ? text() : accessibleName(), on_);
    facts.value = QString::fromStdString(on_ ? Strings::Window::A11y::on() : Strings::Window::A11y::off());
    return facts;
}

void Chip::paintEvent(QPaintEvent*) {
    const MainWindowStyle look = MainWindowStyle::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled keeps its on or off look, faded.
    painter.setOpacity(isEnabled() ? 1.0 : MainWindowStyle::chipDisabledOpacity);
    const QRectF frame = rect();
    const double radius = frame.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on_ ? look.chipOnFill : look.quaternaryFill);
    painter.drawRoundedRect(frame, radius, radius);
    if (look.increasedContrast) {
        QColor outline = look.primary;
        outline.setAlphaF(float(on_ ? MainWindowStyle::chipOutlineOn : MainWindowStyle::chipOutlineOff));
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel in on each side, because a pen 1 wide is centred on its path and would
        // otherwise be cut at the widget's edge.
        const QRectF inside = frame.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(inside, inside.height() / 2, inside.height() / 2);
    }
    painter.setPen(on_ ? QColor(Qt::white) : look.primary);
    painter.setFont(font());
    const QRectF label = frame.adjusted(MainWindowStyle::chipPadding, 0, -MainWindowStyle::chipPadding, 0);
    // The 1 added to the width leaves slack for rounding, so a label that just fits is not elided.
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, std::max(label.width(), 0.0) + 1));
    // Drawn last, so the pressed shade covers the fill, the outline and the label.
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * MainWindowStyle::chipPressedOpacity))));
        painter.drawRoundedRect(frame, radius, radius);
    }
}

} // namespace brevora
