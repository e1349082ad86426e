/*
 * Draws a blurred, tinted image of a rounded shape. paint looks the image up by the shape's size,
 * corner radius, blur radius, opaque colour and device ratio, and calls blurred only on a miss.
 * blurred rasterises the shape with padding round it, softens its alpha with three boxBlur calls
 * and tints the result. paint then draws the image shifted back by the same padding, so the shape
 * stays on its rectangle.
 */
#include "Brevora/App/SoftShadow.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <QImage>
#include <QPainter>

namespace brevora::SoftShadow {

namespace {

using Key = std::tuple<qint64, qint64, qint64, qint64, QRgb, qint64>;

// Three box blurs approximate a gaussian; each pass runs along rows, then columns, over the alpha channel of a
// premultiplied white image, so every channel equals alpha and one plane is enough.
void boxBlur(std::vector<float>& plane, int width, int height, int boxRadius) {
    if (boxRadius <= 0) return;
    std::vector<float> line;
    const auto pass = [&](int count, int length, auto at) {
        line.resize(std::size_t(length));
        const float scale = 1.0f / float(2 * boxRadius + 1);
        for (int c = 0; c < count; ++c) {
            // The row or column is copied first because at writes into the plane, while the
            // running sum still needs the old values behind it.
            for (int i = 0; i < length; ++i) line[std::size_t(i)] = at(c, i);
            float sum = 0;
            // The first window is centred on index 0. Positions outside the plane count as zero
            // but still divide, so alpha fades towards the edges.
            for (int i = -boxRadius; i <= boxRadius; ++i) {
                if (i >= 0 && i < length) sum += line[std::size_t(i)];
            }
            for (int i = 0; i < length; ++i) {
                at(c, i) = sum * scale;
                const int out = i - boxRadius;
                const int in = i + boxRadius + 1;
                if (out >= 0) sum -= line[std::size_t(out)];
                if (in < length) sum += line[std::size_t(in)];
            }
        }
    };
    pass(height, width, [&](int y, int x) -> float& { return plane[std::size_t(y * width + x)]; });
    pass(width, height, [&](int x, int y) -> float& { return plane[std::size_t(y * width + x)]; });
}

QImage blurred(const RoundedShape& shape, const QColor& color, double radius, double ratio, double padding) {
    const QSizeF size = shape.rect.size() + QSizeF(2 * padding, 2 * padding);
    const int width = int(std::ceil(size.width() * ratio));
    const int height = int(std::ceil(size.height() * ratio));
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The painter's scope ends before the mask's pixels are read below.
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
    // Half the blur radius, turned into device pixels because the plane is in device pixels.
    const double sigma = radius / 2 * ratio;
    // Box sizes whose three passes give the deviation sigma.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // Box widths stay odd so that a box centres on a pixel. With radius 8 at ratio 1, sigma is 4
    // and ideal about 8.06, so lower is 7, upper 9 and m rounds 1.5 to 2: two passes of width 7,
    // then one of 9. Radius 0 gives width 1 three times, which leaves the mask sharp.
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    for (int pass = 0; pass < 3; ++pass) boxBlur(plane, width, height, ((pass < m ? lower : upper) - 1) / 2);

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = std::clamp(plane[std::size_t(y * width + x)] / 255.0f, 0.0f, 1.0f);
            // Scaling all four premultiplied channels by the same coverage keeps the pixel
            // premultiplied; 0.5 rounds to the nearest integer.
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
    static std::map<Key, QImage> images;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Three passes spread alpha by about three sigma, which is 1.5 times the radius. Radius 8 at
    // ratio 1 spreads 3 + 3 + 4 = 10 pixels, inside a padding of 12.
    const double padding = std::ceil(radius * 1.5);
    const auto milli = [](double v) { return qint64(std::llround(v * 1000)); };
    // The image is made opaque and drawn at the colour's opacity, so a fading glow reuses one image.
    QColor opaque = color;
    opaque.setAlpha(255);
    // Lengths are keyed in thousandths, so widths 10 and 10.0004 share an image. The position is
    // left out: a shape that only moves reuses its image.
    const Key key{milli(shape.rect.width()), milli(shape.rect.height()), milli(shape.radius), milli(radius),
                  opaque.rgba(), milli(ratio)};
    auto found = images.find(key);
    if (found == images.end()) found = images.emplace(key, blurred(shape, opaque, radius, ratio, padding)).first;
    painter.save();
    painter.setOpacity(painter.opacity() * color.alphaF());
    painter.drawImage(shape.rect.topLeft() - QPointF(padding, padding), found->second);
    painter.restore();
}

} // namespace brevora::SoftShadow
