/*
 * Renders a named SVG file to an image once per pixel size, then tints and draws that image in the
 * colour asked for. As the colour isn't part of the key, one image serves all colours.
 */
#include "Brevora/Window/Symbol.hpp"

#include <cmath>
#include <map>
#include <utility>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "Brevora/Widgets/NamedIcon.hpp"
#include "Brevora/Widgets/Tint.hpp"

namespace brevora {

namespace {

QString fileOf(const std::string& name) {
    const auto folder = namedIconsDirectory();
    return folder ? QString::fromStdString((*folder / (name + ".svg")).string()) : QString();
}

// The glyph's shape at a pixel side; null when it cannot be read. Kept for the next drawing, up to a bound.
QImage mask(const std::string& name, int side) {
    static std::map<std::pair<std::string, int>, QImage> masks;
    constexpr std::size_t kept = 128;
    // A glyph that can't be read is kept too, as a null image, so its file isn't tried at each
    // paint.
    const auto key = std::make_pair(name, side);
    if (const auto found = masks.find(key); found != masks.end()) return found->second;
    // Empties the whole store at 128 images; those already returned stay valid, as QImage shares
    // its data by count.
    if (masks.size() >= kept) masks.clear();
    QImage image;
    QSvgRenderer renderer(fileOf(name));
    if (renderer.isValid() && side > 0) {
        image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
    }
    return masks.emplace(key, std::move(image)).first->second;
}

} // namespace

bool Symbol::exists(const std::string& name) { return QSvgRenderer(fileOf(name)).isValid(); }

void Symbol::paint(QPainter& painter, const std::string& name, const QRectF& square, const QColor& colour) {
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up to whole pixels: a side of 15 at ratio 1.5 is 22.5, so 23 pixels, drawn 23 / 1.5
    // = 15.33 wide about the same centre.
    const int side = int(std::ceil(std::min(square.width(), square.height()) * ratio));
    const QImage shape = mask(name, side);
    if (shape.isNull()) return;
    const double drawn = side / ratio;
    painter.drawImage(QRectF(square.center().x() - drawn / 2, square.center().y() - drawn / 2, drawn, drawn),
                      Tint::tinted(shape, colour));
}

} // namespace brevora
