/*
 * Makes the tray icon's images and works out their colour and opacity. `key` finds a glyph and
 * reduces it to a black template, and `dotted` cuts a dot into that; `faded` and `dimmed` then
 * lower the opacity of whatever image they are given. Drawing is in points on a canvas that
 * carries its pixel ratio, so the same coordinates serve every density.
 */
#include "Brevora/MenuBar/MenuBarIcon.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

#include <QPainter>
#include <QSvgRenderer>

namespace brevora::MenuBarIcon {

namespace {

// At ratio 2 the image has 36 pixels a side, yet painters still see 18 points.
QImage canvas(double ratio) {
    const int pixels = int(std::lround(side * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Only the glyph's coverage counts: whatever colours the file or the theme drew it in become black.
QImage asTemplate(QImage image) {
    QPainter painter(&image);
    // Keeps the alpha already in the image and replaces its colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, side, side), Qt::black);
    return image;
}

} // namespace

QImage key(double ratio, const std::optional<std::filesystem::path>& resources) {
    std::error_code error;
    // With `error` passed, a failed look-up counts as no file instead of throwing. A file that is
    // no valid SVG also falls through to the theme.
    if (resources && std::filesystem::is_regular_file(*resources / "menubar-template.svg", error)) {
        QSvgRenderer renderer(QString::fromStdString((*resources / "menubar-template.svg").string()));
        if (renderer.isValid()) {
            QImage image = canvas(ratio);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(0, 0, side, side));
            painter.end();
            return asTemplate(image);
        }
    }
    const QIcon theme = QIcon::fromTheme(QStringLiteral("dialog-password"));
    if (!theme.isNull()) {
        QImage image = canvas(ratio);
        QPainter painter(&image);
        theme.paint(&painter, QRect(0, 0, side, side));
        painter.end();
        return asTemplate(image);
    }
    return canvas(ratio);
}

QImage dotted(double ratio, const std::optional<std::filesystem::path>& resources) {
    QImage image = key(ratio, resources);
    const QImage empty = canvas(ratio);
    // An untouched canvas means that no glyph was found: a dot alone would say nothing.
    if (image == empty) return empty;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF dot(side - dotSide, 0, dotSide, dotSide);
    // First clears a circle 6 + 2 * 1.5 = 9 points wide, partly beyond the corner, then draws the
    // dot into it, so a clear ring parts dot and glyph.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.drawEllipse(dot.adjusted(-dotGap, -dotGap, dotGap, dotGap));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawEllipse(dot);
    return image;
}

QImage faded(const QImage& icon, double alpha) {
    QImage image = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Multiplies what is there by the fill's alpha; the fill's colour plays no part.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QColor keep(0, 0, 0);
    keep.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    painter.fillRect(image.rect(), keep);
    painter.end();
    image.setDevicePixelRatio(icon.devicePixelRatio());
    return image;
}

QImage dimmed(const QImage& icon) { return faded(icon, dimmedOpacity); }

QColor glyphColour(bool gnome, const QPalette& palette) {
    if (gnome || palette.color(QPalette::Window).lightnessF() < 0.5) return Qt::white;
    return palette.color(QPalette::WindowText);
}

// Compares whole names: "ubuntu:GNOME" fails on "ubuntu", drops it with its colon and matches on
// "GNOME".
bool isGnome(std::string_view currentDesktop) {
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        const auto name = currentDesktop.substr(0, colon);
        if (QString::fromUtf8(name.data(), qsizetype(name.size())).compare(QLatin1String("GNOME"),
                                                                             Qt::CaseInsensitive) == 0)
            return true;
        if (colon == std::string_view::npos) break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return false;
}

// A cosine from full opacity down and back: 1 at 0 s, 0.7 at 0.3 s, 0.4 at 0.6 s and 1 again at
// 1.2 s.
double pulseAlpha(TimeInterval elapsed) {
    return 1 - 0.5 * pulseDepth * (1 - std::cos(2 * std::numbers::pi * elapsed / pulsePeriod));
}

} // namespace brevora::MenuBarIcon
