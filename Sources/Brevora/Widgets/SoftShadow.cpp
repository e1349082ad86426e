#include "Brevora/Widgets/SoftShadow.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include "Brevora/Widgets/GaussianBlur.hpp"

namespace brevora::SoftShadow {

namespace {

using Key = std::tuple<qint64, qint64, qint64, qint64, QRgb, qint64>;

QImage blurred(const RoundedShape& shape, const QColor& color, double radius, double ratio, double padding) {
    const QSizeF size = shape.rect.size() + QSizeF(2 * padding, 2 * padding);
    const int width = int(std::ceil(size.width() * ratio));
    const int height = int(std::ceil(size.height() * ratio));
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(RoundedShape{QRectF(QPointF(padding, padding), shape.rect.size()), shape.radius}.path(),
                         Qt::white);
    }
    std::vector<float> plane(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < width; ++x) plane[std::size_t(y * width + x)] = float(qAlpha(row[x]));
    }
    // Every channel of a premultiplied white image equals its alpha, so one plane is enough.
    GaussianBlur::blurPlane(plane, width, height, radius / 2 * ratio);

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = std::clamp(plane[std::size_t(y * width + x)] / 255.0f, 0.0f, 1.0f);
            row[x] = qRgba(int(qRed(premultiplied) * a + 0.5f), int(qGreen(premultiplied) * a + 0.5f),
                           int(qBlue(premultiplied) * a + 0.5f), int(qAlpha(premultiplied) * a + 0.5f));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

void paint(QPainter& painter, const RoundedShape& shape, const QColor& color, double radius) {
    if (color.alpha() == 0 || shape.rect.isEmpty()) return;
    // Bounded: a run that meets many sizes and scales starts the cache over rather than growing without end.
    static std::map<Key, QImage> images;
    constexpr std::size_t kept = 128;
    // The ratio of the pixels drawn into, which is not the widget's own when a widget is rendered into an image:
    // an image made at the target's ratio is sharp there and is copied pixel for pixel, not scaled on every draw.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    const double ratio = target ? target->devicePixelRatioF() : 1;
    const double padding = std::ceil(radius * 1.5);
    const auto milli = [](double v) { return qint64(std::llround(v * 1000)); };
    // The image is made opaque and drawn at the colour's opacity, so a fading glow reuses one image.
    QColor opaque = color;
    opaque.setAlpha(255);
    const Key key{milli(shape.rect.width()), milli(shape.rect.height()), milli(shape.radius), milli(radius),
                  opaque.rgba(), milli(ratio)};
    auto found = images.find(key);
    if (found == images.end()) {
        if (images.size() >= kept) images.clear();
        found = images.emplace(key, blurred(shape, opaque, radius, ratio, padding)).first;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * color.alphaF());
    painter.drawImage(shape.rect.topLeft() - QPointF(padding, padding), found->second);
    painter.restore();
}

} // namespace brevora::SoftShadow
