/*
 * Draws a text button whose look depends on one hover flag. Entering and leaving set the flag and
 * ask for a repaint, and painting reads it to choose the text colour and whether to fill the shape
 * behind it.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingChromePill.hpp"

#include <QPainter>

#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

OnboardingText label(const std::string& title) {
    return {QString::fromStdString(ScreenTypography::set(title)), 13.5, QFont::Medium};
}

} // namespace

OnboardingChromePill::OnboardingChromePill(std::string title, QWidget* parent)
    : OnboardingButton(parent), title_(std::move(title)) {
    setAttribute(Qt::WA_Hover);
    setControlSize({label(title_).width() + 24, pillHeight});
}

// Speaks the title as given, while the drawn text first passes through `ScreenTypography::set`.
AccessibleFacts OnboardingChromePill::accessibleFacts() const {
    return {.role = QAccessible::Button, .name = QString::fromStdString(title_)};
}

// Passed on to the base as well, so that its own enter handling still runs.
void OnboardingChromePill::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    OnboardingButton::enterEvent(event);
}

void OnboardingChromePill::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    OnboardingButton::leaveEvent(event);
}

void OnboardingChromePill::paintControl(QPainter& painter) {
    if (hovering_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::white(0.06));
        painter.drawPath(shape().path());
    }
    painter.setPen(hovering_ ? QColor(Qt::white) : OnboardingStyle::tertiary(context().desktop));
    label(title_).draw(painter, control());
}

} // namespace brevora
