#include "Brevora/Onboarding/Controls/OnboardingPopoverPlacement.hpp"

#include <algorithm>

namespace brevora {

OnboardingPopoverPlacement OnboardingPopoverPlacement::below(const QRectF& button, const QSizeF& size,
                                                             const QRectF& window, double arrowRoom) {
    const double centre = button.center().x();
    double left = centre - size.width() / 2;
    // The trailing side first, then the leading one: a popover wider than the window keeps its leading edge in.
    left = std::min(left, window.right() - inset - size.width());
    left = std::max(left, window.left() + inset);
    const double arrowX = std::clamp(centre - left, std::min(arrowRoom, size.width() / 2),
                                     std::max(size.width() - arrowRoom, size.width() / 2));
    return {QRectF(QPointF(left, button.bottom() + gap), size), arrowX};
}

} // namespace brevora
