#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"

#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {

OnboardingButton::OnboardingButton(QWidget* parent, double margin) : QAbstractButton(parent), margin_(margin) {
    Accessible::install();
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
}

void OnboardingButton::setFocused(bool focused) {
    a11yFocus_.follow(this, focused, context().still);
    if (focused_ == focused) return;
    focused_ = focused;
    update();
}

void OnboardingButton::setOpacity(double opacity) {
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    update();
}

void OnboardingButton::setConcealed(bool concealed) {
    Accessible::conceal(this, concealed);
    if (concealed) setDown(false);
}

void OnboardingButton::setControlSize(QSizeF size) {
    const QPoint at = pos();
    controlSize_ = size;
    resize(sizeHint());
    move(at);
    update();
}

void OnboardingButton::placeControl(QPointF topLeft) {
    move(static_cast<int>(std::lround(topLeft.x() - margin_)), static_cast<int>(std::lround(topLeft.y() - margin_)));
}

QRectF OnboardingButton::controlGeometry() const { return control().translated(pos()); }

QSize OnboardingButton::sizeHint() const {
    return {static_cast<int>(std::ceil(controlSize_.width() + 2 * margin_)),
            static_cast<int>(std::ceil(controlSize_.height() + 2 * margin_))};
}

bool OnboardingButton::hitButton(const QPoint& pos) const { return shape().path().contains(QPointF(pos)); }

void OnboardingButton::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    painter.save();
    paintControl(painter);
    painter.restore();
    // Outside the control's look, so a dimmed control still shows its ring at full strength.
    if (drawsRing()) OnboardingStyle::paintRing(painter, shape());
}

void OnboardingPressStyle::apply(QPainter& painter, const QRectF& control, bool pressed) {
    if (!pressed) return;
    const QPointF centre = control.center();
    painter.translate(centre);
    painter.scale(pressedScale, pressedScale);
    painter.translate(-centre);
}

} // namespace brevora
