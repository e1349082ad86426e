/*
 * Paints a title line and a line for each hint down a fixed-width block, and gives the same words
 * to accessibility as one text. The hints are set once, at construction, so the size worked out
 * there holds for every paint.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingNothingYet.hpp"

#include <QPainter>

#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {
constexpr double padding = 4;
constexpr double blockWidth = 524;
} // namespace

OnboardingNothingYet::OnboardingNothingYet(std::vector<std::string> hints, QWidget* parent)
    : OnboardingPiece(parent), hints_(std::move(hints)) {
    // One row more than there are hints, for the title: three hints give 4 × 18 = 72, and none
    // still leaves 18.
    resize(static_cast<int>(blockWidth), static_cast<int>(lineHeight * static_cast<double>(hints_.size() + 1)));
}

AccessibleFacts OnboardingNothingYet::accessibleFacts() const {
    QStringList lines{QString::fromStdString(Strings::Onboarding::TryOne::nothingYetTitle())};
    for (const auto& hint : hints_) lines << QString::fromStdString(hint);
    return {.role = QAccessible::StaticText, .name = lines.join(QLatin1Char('\n')), .childrenIgnored = true};
}

void OnboardingNothingYet::paintPiece(QPainter& painter) {
    const DesktopSettings desktop = context().desktop;
    // The padding is taken off the width too, so the line runs from 4 to 524 and ends at the
    // block's edge.
    QRectF line(padding, 0, blockWidth - padding, lineHeight);
    painter.setPen(OnboardingStyle::secondary(desktop));
    OnboardingText{QString::fromStdString(Strings::Onboarding::TryOne::nothingYetTitle()), 12.5, QFont::DemiBold}
        .draw(painter, line, Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(OnboardingStyle::tertiary(desktop));
    for (const auto& hint : hints_) {
        // Moved before drawing, so the first hint lands at 18, under the title.
        line.translate(0, lineHeight);
        OnboardingText{QString::fromStdString(ScreenTypography::set(hint)), 12.5}.draw(
            painter, line, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

} // namespace brevora
