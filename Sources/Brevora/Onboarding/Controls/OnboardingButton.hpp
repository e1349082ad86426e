#pragma once

#include <functional>
#include <optional>

#include <QAbstractButton>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// The common ground of the onboarding's clickable controls. The widget is the control grown by a margin on every
// side, so that the focus ring (and a glow) can be drawn outside the control; only the control's own shape takes
// clicks. The action runs once per click, on release inside. No control takes the keyboard focus: the onboarding
// keyboard model decides which one shows it.
class OnboardingButton : public QAbstractButton, public AccessibleItem {
public:
    static constexpr double ringMargin = 6;

    explicit OnboardingButton(QWidget* parent = nullptr, double margin = ringMargin);

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    void setFocused(bool focused);
    bool focused() const { return focused_; }
    // The row that holds a control fades it; a concealed control takes no clicks and leaves the tree.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    void setConcealed(bool concealed);
    bool concealed() const { return Accessible::isConcealed(this); }

    // The control's size, and its place in the parent without the margin.
    QSizeF controlSize() const { return controlSize_; }
    void setControlSize(QSizeF size);
    void placeControl(QPointF topLeft);
    QRectF controlGeometry() const;

    QSize sizeHint() const override;
    std::optional<bool> ownFocus() const override { return focused_; }

protected:
    // The control's rectangle inside the widget.
    QRectF control() const { return {margin_, margin_, controlSize_.width(), controlSize_.height()}; }
    // The hit area and the outline the ring follows.
    virtual RoundedShape shape() const { return RoundedShape::capsule(control()); }
    virtual void paintControl(QPainter& painter) = 0;
    // False where the platform's own focus effect stands in for the ring.
    virtual bool drawsRing() const { return focused_; }
    ViewContext context() const { return ViewContext::of(this); }

    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    double margin_;
    QSizeF controlSize_{};
    std::function<void()> action_;
    bool focused_ = false;
    double opacity_ = 1;
    A11yFocus a11yFocus_;
};

// A pressed surface draws at 0.97 about its centre (chips, segments, tiles).
namespace OnboardingPressStyle {
inline constexpr double pressedScale = 0.97;
void apply(QPainter& painter, const QRectF& control, bool pressed);
} // namespace OnboardingPressStyle

} // namespace brevora
