#pragma once

#include <QProxyStyle>

class QScrollBar;

namespace brevora {

// The scroll bar of the application's own windows: no arrow buttons, a clear track and a capsule handle that
// stands out from the window in either appearance, darker while the pointer is on it or drags it. Its colours
// are read from the bar's window at each drawing, so it follows the window's appearance.
class ScrollBarStyle final : public QProxyStyle {
public:
    static constexpr int extent = 12;
    static constexpr int handleWidth = 7;
    static constexpr int handleMinimum = 28;

    // Gives the bar this look; the style lives as long as the bar.
    static void apply(QScrollBar& bar);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

} // namespace brevora
