#pragma once

#include <QProxyStyle>

namespace brevora {

// How the onboarding's pop-up menus draw: the popover's dark plate with a faint edge, white rows, a soft highlight
// under the pointer, the chosen row marked with a check and no box beside the others, headers in the tertiary
// grey, and rows as compact as a desktop menu's, so that the longest list of times fits a small screen (the menu
// scrolls where it still does not). Rounded only where the desktop can draw the clear corners. Everything else is
// the application's style.
class OnboardingMenuStyle final : public QProxyStyle {
public:
    static constexpr int rowHeight = 20;
    static constexpr int separatorHeight = 11;
    static constexpr int margin = 5;
    static constexpr int checkColumn = 22;
    static constexpr int trailing = 16;
    static constexpr int textSize = 13;

    explicit OnboardingMenuStyle(bool rounded);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returned = nullptr) const override;

private:
    bool rounded_;
};

} // namespace brevora
