/*
 * Draws a scroll bar as a lone rounded handle, without arrows or a painted track, and passes other
 * controls on to the base style. subControlRect is the single source of the geometry: Qt asks it
 * where the pointer is, and drawComplexControl asks it where to paint, so the handle is grabbed
 * where it is seen.
 */
#include "Brevora/Widgets/ScrollBarStyle.hpp"

#include <algorithm>

#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/ViewContext.hpp"

namespace brevora {

void ScrollBarStyle::apply(QScrollBar& bar) {
    auto* style = new ScrollBarStyle;
    // A widget does not take ownership of the style set on it, so the bar is made its parent and
    // deletes it. Each bar gets a style of its own.
    style->setParent(&bar);
    bar.setStyle(style);
    // Hover is drawn, so the bar hears the pointer cross it.
    bar.setAttribute(Qt::WA_Hover);
}

QRect ScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                        const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect groove = bar->rect;
    const bool vertical = bar->orientation == Qt::Vertical;
    const int length = vertical ? groove.height() : groove.width();
    // For a track of 200, a page of 50 and a range of 150, the handle is 200 * 50 / 200 = 50 long.
    // The product is taken in 64 bits because a long document could overflow an int. On a track
    // shorter than handleMinimum the lower bound drops to the track's length, as std::clamp needs
    // its bounds in order.
    const int range = bar->maximum - bar->minimum;
    // The handle's share of the track is the page's share of the whole.
    const int handle = range <= 0 ? length
                                  : std::clamp(int(qint64(length) * bar->pageStep / (range + bar->pageStep)),
                                               std::min(handleMinimum, length), length);
    // The handle can travel only the track less its own length: in that example position 75 of 150
    // puts it 75 along the free 150.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle,
                                              bar->upsideDown);
    const QRect slider = vertical ? QRect(groove.left(), groove.top() + start, groove.width(), handle)
                                  : QRect(groove.left() + start, groove.top(), handle, groove.height());
    switch (sub) {
    case SC_ScrollBarGroove: return groove;
    case SC_ScrollBarSlider: return slider;
    // QRect's bottom and right edges are inclusive, so the page areas stop one pixel short of the
    // handle and start one past it. With the handle at the very start this area is empty.
    case SC_ScrollBarSubPage:
        return vertical ? QRect(groove.topLeft(), QPoint(groove.right(), slider.top() - 1))
                        : QRect(groove.topLeft(), QPoint(slider.left() - 1, groove.bottom()));
    case SC_ScrollBarAddPage:
        return vertical ? QRect(QPoint(groove.left(), slider.bottom() + 1), groove.bottomRight())
                        : QRect(QPoint(slider.right() + 1, groove.top()), groove.bottomRight());
    // No arrow buttons.
    default: return {};
    }
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // With nothing to scroll the handle would fill the whole track, so nothing is painted.
    if (bar->maximum <= bar->minimum) return;
    const bool dark = ViewContext::of(widget).appearance == Appearance::dark;
    // Only a pointer over the handle itself, or holding it, strengthens the colour; one over the
    // track does not.
    const bool active = bar->activeSubControls.testFlag(SC_ScrollBarSlider) &&
                        bar->state.testAnyFlags(State_MouseOver | State_Sunken);
    QColor handle = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    handle.setAlphaF(active ? 0.55f : 0.4f);
    const QRectF slider(subControlRect(control, option, SC_ScrollBarSlider, widget));
    const bool vertical = bar->orientation == Qt::Vertical;
    // The handle's rectangle spans the full thickness of the bar and so is easy to grab; the
    // painted capsule is narrowed to handleWidth, centred, and kept 2 px from either end.
    const double inset = (extent - handleWidth) / 2.0;
    const QRectF capsule = vertical ? slider.adjusted(inset, 2, -inset, -2) : slider.adjusted(2, inset, -2, -inset);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(handle);
    // Half the shorter side rounds the ends fully, whichever way the bar lies.
    painter->drawPath(RoundedShape{capsule, std::min(capsule.width(), capsule.height()) / 2}.path());
    painter->restore();
}

// Tells Qt the same thickness and minimum handle that the geometry and painting here use; the
// inset above centres the capsule only while the bar is extent thick.
int ScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent: return extent;
    case PM_ScrollBarSliderMin: return handleMinimum;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace brevora
