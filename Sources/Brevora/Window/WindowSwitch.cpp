/*
 * Paints a check box as a sliding switch and keeps the toolkit's own checked, enabled and focus
 * states as its only state. `sizeHint` reserves the track plus a margin, and `paintEvent` centres
 * the track in whatever size the widget really has. The knob's place follows directly from
 * `isChecked()`, so it jumps between its two ends with no animation.
 */
#include "Brevora/Window/WindowSwitch.hpp"

#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/SoftShadow.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

namespace {

// Room round the track for the focus ring.
constexpr int switchMargin = 3;

} // namespace

WindowSwitch::WindowSwitch(const QString& spokenName, QWidget* parent) : QCheckBox(parent) {
    // The box is given no text, so its name for assistive technology has to be set here.
    setAccessibleName(spokenName);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WindowSwitch::sizeHint() const {
    // 42 by 25 with 3 on each side gives 48 by 31.
    return {int(std::ceil(trackWidth)) + 2 * switchMargin, int(std::ceil(trackHeight)) + 2 * switchMargin};
}

// Makes the margin clickable too, not just the track.
bool WindowSwitch::hitButton(const QPoint& position) const { return rect().contains(position); }

void WindowSwitch::paintEvent(QPaintEvent*) {
    const MainWindowStyle look = MainWindowStyle::of(this);
    const bool dark = look.appearance == Appearance::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(MainWindowStyle::chipDisabledOpacity);
    const QRectF trackRect((width() - trackWidth) / 2, (height() - trackHeight) / 2, trackWidth, trackHeight);
    const RoundedShape track = RoundedShape::capsule(trackRect);
    painter.setPen(Qt::NoPen);
    QColor off = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    off.setAlphaF(dark ? 0.16f : 0.12f);
    painter.setBrush(isChecked() ? look.chipOnFill : off);
    painter.drawPath(track.path());
    if (look.increasedContrast) {
        QColor outline = look.primary;
        outline.setAlphaF(float(isChecked() ? MainWindowStyle::chipOutlineOn : MainWindowStyle::chipOutlineOff));
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(RoundedShape::capsule(trackRect.adjusted(0.5, 0.5, -0.5, -0.5)).path());
        painter.setPen(Qt::NoPen);
    }
    // A square as high as the track: off it spans 0 to 25 of the track, on 17 to 42, flush with
    // the right end. The inset of 2 below leaves a knob 21 across.
    const QRectF box(trackRect.left() + (isChecked() ? travel : 0), trackRect.top(), trackHeight, trackHeight);
    const RoundedShape knob = RoundedShape::circle(box.adjusted(2, 2, -2, -2));
    // Painted before the knob, so that only the part of the shadow outside it shows.
    SoftShadow::paint(painter, {knob.rect.translated(0, 1.5), knob.radius}, QColor::fromRgbF(0, 0, 0, 0.3f), 2.5);
    painter.setBrush(Qt::white);
    painter.drawPath(knob.path());
    // The desktop's focus mark, just outside the track.
    if (hasFocus()) look.paintFocusRing(painter, track.outset(1.5).path());
}

} // namespace brevora
