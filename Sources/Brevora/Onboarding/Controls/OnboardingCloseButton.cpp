/*
 * Draws a cross in a circle and calls `onClick` from two places: a left-button release inside the
 * bounds and the screen reader's press action. Both test the callback at the moment of use, so it
 * may be set after construction or left empty.
 */
#include "Brevora/Onboarding/Controls/OnboardingCloseButton.hpp"

#include <QMouseEvent>
#include <QPainter>

#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora {

OnboardingCloseButton::OnboardingCloseButton(QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    Accessible::install();
}

// The press action captures this widget, so it must not be run once the button is gone.
AccessibleFacts OnboardingCloseButton::accessibleFacts() const {
    return {.role = QAccessible::Button,
            .name = QString::fromStdString(Strings::Onboarding::Chrome::close()),
            .press = [this] {
                if (onClick) onClick();
            }};
}

void OnboardingCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(OnboardingStyle::white(0.08));
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(QPen(OnboardingStyle::secondary(ViewContext::of(this).desktop), 1.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre = QRectF(rect()).center();
    // With a side of 26 and a glyph of 8, the strokes run between 9 and 17 on both axes.
    const double half = glyph / 2;
    painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

// Taken here so that a press on the control does not start moving the window.
void OnboardingCloseButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

// Acting on release lets the user cancel by dragging off the button first.
void OnboardingCloseButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

} // namespace brevora
