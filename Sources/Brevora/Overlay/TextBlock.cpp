/*
 * Breaks a text into measured lines and paints them centred. The constructor gets its layout from
 * `laidOut`, which looks in a table shared by all blocks and builds the layout only on a miss;
 * painting then reads it without measuring again. Each block holds its layout through a shared
 * pointer, so emptying the table never takes lines away from a block that still exists.
 */
#include "Brevora/Overlay/TextBlock.hpp"

#include <algorithm>

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include "Brevora/Widgets/TextCache.hpp"

namespace brevora {

namespace {

// Holds every input that shapes a layout. An input left out here would let two different requests
// share one set of lines. Colour is absent because it is applied at painting.
struct Key {
    QString text;
    QFont font;
    double maxWidth = 0;
    double extraLeading = 0;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.maxWidth, key.extraLeading);
}

// Emptied whole once it holds this many: the overlay shows a few texts, each rebuilt at every frame.
constexpr qsizetype kept = 256;

} // namespace

TextBlock::TextBlock(const QString& text, const QFont& font, double maxWidth, double extraLeading)
    : font_(font), layout_(laidOut(text, font, maxWidth, extraLeading)) {}

std::shared_ptr<const TextBlock::Layout> TextBlock::laidOut(const QString& text, const QFont& font, double maxWidth,
                                                            double extraLeading) {
    static QHash<Key, std::shared_ptr<const Layout>> layouts;
    Key key{text, font, maxWidth, extraLeading};
    if (const auto found = layouts.constFind(key); found != layouts.cend()) return *found;
    if (layouts.size() >= kept) layouts.clear();

    auto layout = std::make_shared<Layout>();
    const QFontMetricsF metrics(font);
    layout->ascent = metrics.ascent();
    // Line n starts at n times this height. With a font height of 20 and an extra leading of 4,
    // three lines start at 0, 24 and 48.
    const double lineHeight = metrics.height() + extraLeading;
    double width = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout lines(paragraph, font);
        QTextOption option;
        option.setWrapMode(maxWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
        lines.setTextOption(option);
        lines.beginLayout();
        for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
            line.setLineWidth(maxWidth > 0 ? maxWidth : 1e6);
            // A wrapped line still carries the space it was broken at. It is trimmed before
            // measuring, or the line would be centred with that space counted and sit off to the
            // left.
            const QString piece = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            const double pieceWidth = metrics.horizontalAdvance(piece);
            layout->lines.push_back({piece, pieceWidth, double(layout->lines.size()) * lineHeight});
            width = std::max(width, pieceWidth);
        }
        lines.endLayout();
    }
    // The extra leading goes between lines only, so the last one is taken off again: three lines
    // of 24 with a leading of 4 give 68.
    const double height = layout->lines.empty() ? 0 : double(layout->lines.size()) * lineHeight - extraLeading;
    // A single word wider than the limit is not broken by word wrap. The block then reports the
    // limit as its width, while the line keeps its real width and is centred by it.
    layout->size = {maxWidth > 0 ? std::min(width, maxWidth) : width, height};
    layouts.insert(std::move(key), layout);
    return layout;
}

void TextBlock::paint(QPainter& painter, QPointF topCentre, const QColor& colour) const {
    // A repaint of a box that leaves the text out skips it; glyphs may reach a little past the measured lines.
    const QSizeF size = layout_->size;
    constexpr double room = 4;
    if (painter.hasClipping() && !painter.clipBoundingRect().intersects(
                                     QRectF(topCentre.x() - size.width() / 2, topCentre.y(), size.width(), size.height())
                                         .adjusted(-room, -room, room, room))) {
        return;
    }
    painter.save();
    painter.setFont(font_);
    painter.setPen(colour);
    for (const Line& line : layout_->lines) {
        // Each line is centred by its own width, and the ascent moves the point from the line's
        // top down to its baseline.
        TextCache::draw(painter, QPointF(topCentre.x() - line.width / 2, topCentre.y() + line.top + layout_->ascent),
                        line.text);
    }
    painter.restore();
}

} // namespace brevora
