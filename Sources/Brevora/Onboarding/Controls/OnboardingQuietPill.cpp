/*
 * Draws a translucent capsule button and sizes it once, at construction, from a small table of
 * font, padding and height. One helper builds the text both for measuring and for drawing, so the
 * reserved width and the painted words come from the same font and typographic treatment. Painting
 * reads the pressed state and the contrast setting afresh and keeps nothing between calls.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingQuietPill.hpp"

#include <QPainter>

#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

OnboardingText label(const std::string& title, OnboardingQuietPill::Size size) {
    return {QString::fromStdString(ScreenTypography::set(title)), OnboardingQuietPill::metrics(size).font,
            QFont::DemiBold};
}

} // namespace

OnboardingQuietPill::Metrics OnboardingQuietPill::metrics(Size size) {
    switch (size) {
    case Size::regular: return {15, 16, 44};
    case Size::small: return {13, 14, 32};
    case Size::mini: return {12, 10, 26};
    case Size::detail: return {12, 10, 20};
    }
    // Reached only with a value outside the enumeration, which then gets the regular metrics.
    return {15, 16, 44};
}

OnboardingQuietPill::OnboardingQuietPill(std::string title, Size size, std::optional<double> width, QWidget* parent)
    : OnboardingButton(parent), title_(std::move(title)), size_(size) {
    const Metrics m = metrics(size);
    // Only the regular size has a fixed default width. A small pill whose text measures 50 becomes
    // 50 + 2 × 14 = 78 wide.
    if (!width && size == Size::regular) width = 240;
    setControlSize({width.value_or(label(title_, size).width() + 2 * m.padding), m.height});
}

AccessibleFacts OnboardingQuietPill::accessibleFacts() const {
    // The spoken name is the title as given, not the typographically set form that is painted.
    return {.role = QAccessible::Button, .name = QString::fromStdString(title_)};
}

void OnboardingQuietPill::paintControl(QPainter& painter) {
    const bool pressed = isDown();
    if (pressed) {
        const QPointF centre = control().center();
        // Scaling works about the origin, so the centre is moved there and back; otherwise the
        // pressed pill would drift toward the top left as it shrinks.
        painter.translate(centre);
        painter.scale(0.985, 0.985);
        painter.translate(-centre);
    }
    const RoundedShape pill = RoundedShape::capsule(control());
    painter.setPen(Qt::NoPen);
    painter.setBrush(OnboardingStyle::white(pressed ? 0.14 : 0.08));
    painter.drawPath(pill.path());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OnboardingStyle::white(context().desktop.increaseContrast ? 0.6 : 0.14), 1));
    painter.drawPath(pill.outset(-0.5).path());

    const double padding = metrics(size_).padding;
    const QRectF box = control().adjusted(padding, 0, -padding, 0);
    painter.setPen(Qt::white);
    label(title_, size_).fitted(box.width(), 0.9).draw(painter, box);
}

} // namespace brevora
