/*
 * Draws a one-line text button with its own underline; one helper builds the styled text for both
 * measuring and drawing, so the control is as wide as its words.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingLink.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

OnboardingText label(const std::string& title) {
    return {QString::fromStdString(ScreenTypography::set(title)), OnboardingLink::size};
}

} // namespace

OnboardingLink::OnboardingLink(std::string title, QWidget* parent)
    : OnboardingButton(parent), title_(std::move(title)) {
    setControlSize({label(title_).width(), lineHeight});
}

AccessibleFacts OnboardingLink::accessibleFacts() const {
    // Assistive technology gets the title as passed in, without the typographic changes.
    return {.role = QAccessible::Link, .name = QString::fromStdString(title_)};
}

void OnboardingLink::paintControl(QPainter& painter) {
    const QRectF box = control();
    painter.setPen(Qt::white);
    label(title_).draw(painter, box);
    const QFontMetricsF metrics(OnboardingStyle::font(size));
    // Baseline of a line centred in the box: with ascent 12, descent 3 and a scale of 1, 8 + 4.5 =
    // 12.5 below the box's top.
    const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2 / OnboardingStyle::fontScale;
    const double underline = baseline + metrics.underlinePos() / OnboardingStyle::fontScale;
    painter.fillRect(QRectF(box.left(), underline, box.width(), 1), OnboardingStyle::white(0.4));
}

} // namespace brevora
