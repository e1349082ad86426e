/*
 * Shows a short text on a faint capsule that fills the whole widget, with the size worked out once
 * from the text at construction.
 */
#include "Brevora/Onboarding/Controls/OnboardingTag.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

OnboardingText label(const std::string& text) { return {QString::fromStdString(text), 11, QFont::DemiBold}; }

} // namespace

OnboardingTag::OnboardingTag(std::string text, QWidget* parent) : OnboardingPiece(parent), text_(std::move(text)) {
    // The metrics belong to the font as `OnboardingStyle` makes it, so its scale is divided out
    // before the height is used for the widget. A line height of 13.4 gives 15.4 and so 16; a text
    // 30.2 wide gives 44.2 and so 45.
    const double lineHeight = QFontMetricsF(OnboardingStyle::font(11, QFont::DemiBold)).height() /
                              OnboardingStyle::fontScale;
    resize(static_cast<int>(std::ceil(label(text_).width() + 14)), static_cast<int>(std::ceil(lineHeight + 2)));
}

AccessibleFacts OnboardingTag::accessibleFacts() const {
    return {.role = QAccessible::StaticText, .name = QString::fromStdString(text_)};
}

void OnboardingTag::paintPiece(QPainter& painter) {
    const auto capsule = RoundedShape::capsule(QRectF(rect()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(OnboardingStyle::white(0.1));
    painter.drawPath(capsule.path());
    painter.setPen(OnboardingStyle::secondary(context().desktop));
    label(text_).draw(painter, capsule.rect);
}

} // namespace brevora
