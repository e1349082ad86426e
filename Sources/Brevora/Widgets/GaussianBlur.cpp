/*
 * Splits an image into four float planes, blurs each with three box blurs and packs them back into
 * pixels. blurred() works on premultiplied pixels, so that colour fades along with alpha and
 * transparent pixels bring in no colour of their own. blurPlane() turns the deviation into box
 * sizes, and boxBlur() keeps a running sum, so a wider box adds almost nothing to the cost.
 */
#include "Brevora/Widgets/GaussianBlur.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <QImage>

namespace brevora::GaussianBlur {

namespace {

// One box blur along rows, then along columns.
void boxBlur(std::vector<float>& plane, int width, int height, int boxRadius) {
    // A radius of 0 is a box one pixel wide, which changes nothing.
    if (boxRadius <= 0) return;
    std::vector<float> line;
    // One body serves both directions: `at` maps a line and a place on it to a cell of the plane.
    // Each line is copied first, because the sum still has to subtract old values whose cells are
    // already overwritten.
    const auto pass = [&](int count, int length, auto at) {
        line.resize(std::size_t(length));
        const float scale = 1.0f / float(2 * boxRadius + 1);
        for (int c = 0; c < count; ++c) {
            for (int i = 0; i < length; ++i) line[std::size_t(i)] = at(c, i);
            float sum = 0;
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
    const auto at = [&](int x, int y) -> float& { return plane[std::size_t(y) * std::size_t(width) + std::size_t(x)]; };
    pass(height, width, [&](int y, int x) -> float& { return at(x, y); });
    pass(width, height, at);
}

} // namespace

void blurPlane(std::vector<float>& plane, int width, int height, double sigma) {
    if (sigma <= 0) return;
    // Box sizes whose three passes give the deviation sigma.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // A box needs an odd width to have a middle pixel. For sigma 2 the ideal is about 4.12, so
    // lower is 3 and upper 5; m is 1.5 rounded to 2, and the passes have radii 1, 1 and 2.
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    for (int pass = 0; pass < 3; ++pass) boxBlur(plane, width, height, ((pass < m ? lower : upper) - 1) / 2);
}

QImage blurred(const QImage& image, double radius) {
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    const std::size_t count = std::size_t(width) * std::size_t(height);
    std::array<std::vector<float>, 4> planes;
    for (auto& plane : planes) plane.resize(count);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            planes[0][i] = float(qRed(row[x]));
            planes[1][i] = float(qGreen(row[x]));
            planes[2][i] = float(qBlue(row[x]));
            planes[3][i] = float(qAlpha(row[x]));
        }
    }
    for (auto& plane : planes) blurPlane(plane, width, height, radius / 2);
    // Adding a half before the cut to int rounds to the nearest value.
    const auto channel = [](float value) { return int(std::clamp(value + 0.5f, 0.0f, 255.0f)); };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            const int alpha = channel(planes[3][i]);
            // A premultiplied colour may not exceed its alpha. The planes are summed apart and can
            // differ by a rounding error, so each colour is capped.
            row[x] = qRgba(std::min(channel(planes[0][i]), alpha), std::min(channel(planes[1][i]), alpha),
                           std::min(channel(planes[2][i]), alpha), alpha);
        }
    }
    return source;
}

} // namespace brevora::GaussianBlur
