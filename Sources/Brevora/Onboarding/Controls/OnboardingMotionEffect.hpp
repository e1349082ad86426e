#pragma once

#include <QGraphicsEffect>
#include <QPointF>

namespace brevora {

// Draws a widget, with everything in it, moved by a fractional offset, scaled about its centre and faded, as one
// picture. It stands in for a transform Qt's widgets do not have; a widget at rest carries none, so that it pays
// nothing while nothing moves. The offset comes last: scale first, then move.
class OnboardingMotionEffect final : public QGraphicsEffect {
public:
    explicit OnboardingMotionEffect(QObject* parent = nullptr);

    void setMotion(QPointF offset, double scale, double opacity);
    QPointF offset() const { return offset_; }
    double scale() const { return scale_; }
    double opacity() const { return opacity_; }

protected:
    void draw(QPainter* painter) override;

private:
    QPointF offset_{};
    double scale_ = 1;
    double opacity_ = 1;
};

} // namespace brevora
