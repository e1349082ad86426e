#include "Brevora/Onboarding/Keys/OnboardingKeyGlyph.hpp"

#include <cmath>
#include <map>

#include <QPainter>
#include <QPainterPath>

namespace brevora {

namespace {

// The tray's key image as a template, 18 × 18 points at the ratio. A stand-in drawing until the tray's own image
// is shared: a key's bow and blade.
QImage trayKeyImage(double ratio) {
    const int side = static_cast<int>(std::lround(18 * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawEllipse(QPointF(6, 6), 3.6, 3.6);
    QPainterPath blade;
    blade.moveTo(8.6, 8.6);
    blade.lineTo(15.5, 15.5);
    blade.moveTo(12.5, 12.5);
    blade.lineTo(14.5, 10.5);
    blade.moveTo(14.2, 14.2);
    blade.lineTo(16, 12.4);
    painter.drawPath(blade);
    return image;
}

} // namespace

OnboardingKeyGlyph::OnboardingKeyGlyph(double size, bool pulsing, QWidget* parent)
    : OnboardingPulsing(pulsing, parent), size_(size) {
    const int side = static_cast<int>(std::ceil(size));
    resize(side, side);
}

void OnboardingKeyGlyph::paintContent(QPainter& painter) {
    const double ratio = painter.device()->devicePixelRatioF();
    // A template: its shape alone, in white. Made once per scale, as it is drawn at every frame of a pulse.
    static std::map<qint64, QImage> glyphs;
    constexpr std::size_t kept = 16;
    const double scale = ratio * size_ / 18;
    auto found = glyphs.find(std::llround(scale * 1000));
    if (found == glyphs.end()) {
        if (glyphs.size() >= kept) glyphs.clear();
        QImage made = trayKeyImage(scale);
        QPainter tint(&made);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRectF(QPointF(0, 0), made.deviceIndependentSize()), Qt::white);
        tint.end();
        found = glyphs.emplace(std::llround(scale * 1000), std::move(made)).first;
    }
    const QImage& glyph = found->second;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, size_, size_), glyph);
}

} // namespace brevora
