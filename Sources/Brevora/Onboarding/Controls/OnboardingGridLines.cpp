/*
 * Paints seven thin horizontal guides across a window-sized piece; the page matters to one of them
 * alone, so a page change needs a repaint and no resize.
 */
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"

#include "Brevora/Onboarding/Controls/OnboardingGridLines.hpp"

#include <QPainter>

namespace brevora {

OnboardingGridLines::OnboardingGridLines(OnboardingPage page, QWidget* parent)
    : OnboardingPiece(parent), page_(page) {
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));
}

void OnboardingGridLines::setPage(OnboardingPage page) {
    page_ = page;
    update();
}

std::array<double, 7> OnboardingGridLines::lines(OnboardingPage page) {
    using namespace OnboardingLayout;
    return {titleTop, ledeTop, contentLine, zoneEnd(page), fineBottom, buttonRowTop, buttonRowCentre};
}

void OnboardingGridLines::paintPiece(QPainter& painter) {
    // Unsmoothed edges keep a half-point line at one even strength on the pixels it fills, rather
    // than blended fainter across two rows.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor pink = QColor::fromRgbF(1, 0.25, 0.5, 0.7);
    for (const double y : lines(page_)) painter.fillRect(QRectF(0, y, OnboardingLayout::windowWidth, 0.5), pink);
}

} // namespace brevora
