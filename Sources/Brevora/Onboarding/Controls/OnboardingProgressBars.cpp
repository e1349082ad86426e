/*
 * Holds one page and derives both the drawn bars and the spoken text from it, so a new page needs
 * only a repaint.
 */
#include "BrevoraCore/Onboarding/OnboardingPage.hpp"

#include "Brevora/Onboarding/Controls/OnboardingProgressBars.hpp"

#include <QPainter>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {

OnboardingProgressBars::OnboardingProgressBars(OnboardingPage page, QWidget* parent)
    : OnboardingPiece(parent), page_(page) {
    // Gaps lie only between bars: five bars take 5 × 18 + 4 × 6 = 114.
    resize(static_cast<int>(onboardingBarCount * barWidth + (onboardingBarCount - 1) * spacing),
           static_cast<int>(barHeight));
}

void OnboardingProgressBars::setPage(OnboardingPage page) {
    page_ = page;
    update();
}

AccessibleFacts OnboardingProgressBars::accessibleFacts() const {
    return {.role = QAccessible::ProgressBar,
            .name = QString::fromStdString(spokenProgress(page_)),
            .childrenIgnored = true};
}

void OnboardingProgressBars::paintPiece(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    double x = 0;
    for (const ProgressBar bar : progress(page_)) {
        // Qualified because the piece's own opacity() would otherwise hide the function that takes
        // a bar.
        painter.setBrush(OnboardingStyle::white(brevora::opacity(bar)));
        painter.drawPath(RoundedShape{QRectF(x, 0, barWidth, barHeight), 1.5}.path());
        // Bars start 24 apart, at 0, 24, 48 and so on.
        x += barWidth + spacing;
    }
}

} // namespace brevora
