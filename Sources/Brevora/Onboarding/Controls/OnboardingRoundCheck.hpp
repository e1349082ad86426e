#pragma once

#include <QPainterPath>
#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// The round tick of the connect and try-one rows: a ring when off, a white disc with an ink tick when on. The row
// that shows it speaks for it.
class OnboardingRoundCheck final : public QWidget, public AccessibleItem {
public:
    OnboardingRoundCheck(double size, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }
    double side() const { return size_; }

    // The tick's frame, centred: 0.54 × 0.42 of the size.
    static QRectF tickFrame(const QRectF& square);
    // The tick's open path in a rectangle.
    static QPainterPath checkPath(const QRectF& rect);
    static void paint(QPainter& painter, const QRectF& square, bool on, bool increaseContrast);

    AccessibleFacts accessibleFacts() const override { return {}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
    bool on_ = false;
};

} // namespace brevora
