#pragma once

#include <QRectF>
#include <QSizeF>

namespace brevora {

// Where a popover opens under the button that opened it, in the coordinates of the window that holds the
// button: its arrow's tip a gap below the button's lower edge, the popover centred on the button and then moved
// sideways as little as keeps it `inset` inside the window's sides, the arrow still on the button's centre but
// clear of the rounded corners. The live pop-up window and the still drawing both open where this says.
struct OnboardingPopoverPlacement {
    static constexpr double gap = 6;
    static constexpr double inset = 30;

    // The whole popover, arrow included.
    QRectF frame;
    // The arrow tip's distance from the frame's leading edge.
    double arrowX = 0;

    // `size` includes the arrow; `arrowRoom` is how close to either side the tip may come.
    static OnboardingPopoverPlacement below(const QRectF& button, const QSizeF& size, const QRectF& window,
                                            double arrowRoom);
};

} // namespace brevora
