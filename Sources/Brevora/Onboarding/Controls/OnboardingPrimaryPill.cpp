/*
 * Paints a capsule in layers, from the back: glow, gradient fill, edge, then label. The enabled
 * and pressed states are read at each paint, and they change the painter before the first layer so
 * that they apply to all of them.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingPrimaryPill.hpp"

#include <QLinearGradient>
#include <QPainter>

#include "Brevora/Widgets/SoftShadow.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

OnboardingPrimaryPill::OnboardingPrimaryPill(std::string title, double width, QWidget* parent)
    : OnboardingButton(parent, glowMargin), title_(std::move(title)) {
    setControlSize({width, pillHeight});
}

void OnboardingPrimaryPill::setTitle(std::string title) {
    title_ = std::move(title);
    update();
}

AccessibleFacts OnboardingPrimaryPill::accessibleFacts() const {
    return {.role = QAccessible::Button, .name = QString::fromStdString(title_)};
}

void OnboardingPrimaryPill::paintControl(QPainter& painter) {
    const bool enabled = isEnabled();
    // Multiplied into the painter's opacity, so a fade already set there is kept: 0.5 becomes 0.2
    // when disabled.
    painter.setOpacity(painter.opacity() * (enabled ? 1 : 0.4));
    if (isDown()) {
        // Pressed, the whole pill with its glow shrinks a little and sinks by a point.
        const QPointF centre = control().center();
        painter.translate(centre + QPointF(0, 1));
        painter.scale(0.985, 0.985);
        painter.translate(-centre);
    }
    const RoundedShape pill = RoundedShape::capsule(control());
    // Painted before the fill, which covers the part of the glow behind the pill.
    if (enabled) SoftShadow::paint(painter, {pill.rect.translated(0, 6), pill.radius}, OnboardingStyle::white(0.2), 14);

    QLinearGradient fill(pill.rect.topLeft(), pill.rect.bottomLeft());
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor::fromRgbF(200 / 255.0, 200 / 255.0, 0.8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(pill.path());
    // Without this the edge's path would be filled with the gradient again.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OnboardingStyle::white(0.35), 1));
    // Drawn half a point in, so the 1-point stroke ends at the pill's edge instead of straddling
    // it.
    painter.drawPath(pill.outset(-0.5).path());

    // Sixteen points are kept free at each side: a pill 200 wide leaves 168 for the label, which
    // is fitted to that width.
    const QRectF label = control().adjusted(16, 0, -16, 0);
    const auto text = OnboardingText{QString::fromStdString(ScreenTypography::set(title_)), 15, QFont::DemiBold}
                          .fitted(label.width(), 0.9);
    painter.setPen(OnboardingStyle::ink());
    text.draw(painter, label);
}

} // namespace brevora
