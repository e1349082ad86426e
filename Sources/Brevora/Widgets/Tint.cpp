/*
 * Recolours a mask in two steps: the mask is drawn on a transparent image, then a SourceIn fill
 * replaces its colour, scaled by the alpha already there.
 */
#include "Brevora/Widgets/Tint.hpp"

#include <QImage>
#include <QPainter>

namespace brevora {

QImage Tint::tinted(const QImage& mask, const QColor& colour) {
    QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(mask.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(QRectF(QPointF(0, 0), image.deviceIndependentSize()), mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), colour);
    return image;
}

} // namespace brevora
