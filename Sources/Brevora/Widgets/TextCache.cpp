/*
 * Keeps laid-out lines, measured widths and elided strings in static caches local to the functions
 * that fill them, so a repeated draw or measurement skips the shaping. Both draw overloads first
 * test whether the text is a plain left-to-right line and hand it to QPainter if not. Otherwise
 * they fetch the layout, work out where its top left corner goes and draw it with the painter's
 * opacity folded into the pen. Nothing locks the caches, so calls must stay on one thread.
 */
#include "Brevora/Widgets/TextCache.hpp"

#include <memory>
#include <unordered_map>

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

namespace brevora::TextCache {

namespace {

// Enough for every line of every page and the action row, with room for the lines that change (paths, times).
constexpr int kept = 1024;

struct Key {
    QString text;
    QFont font;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool operator==(const Key&) const = default;
};

// QCache and QHash find this by argument-dependent lookup, and CutHash builds on it. Equal keys
// must hash alike, so hash no field that the comparison leaves out.
size_t qHash(const Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, static_cast<int>(key.direction));
}

// One line laid out as QPainter lays out a single line: left-aligned, in the painter's direction (by default
// the text's own), as wide as it likes, its top at 0.
struct Line {
    QTextLayout layout;
    double ascent = 0;
    double height = 0;
    double advance = 0;
};

// The cache owns the line, and a later insertion may evict it: use the reference before asking for
// another line and don't store it.
const Line& lineFor(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
    static QCache<Key, Line> lines(kept);
    Key key{text, font, direction};
    if (const Line* found = lines.object(key)) return *found;
    auto line = std::make_unique<Line>();
    line->layout.setText(text);
    line->layout.setFont(font);
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(direction);
    line->layout.setTextOption(option);
    // Keeps the shaped glyphs after endLayout(), so later draws don't shape the text again.
    line->layout.setCacheEnabled(true);
    line->layout.beginLayout();
    QTextLine only = line->layout.createLine();
    if (only.isValid()) {
        // So wide that the line doesn't wrap, which lets the single createLine() call take the
        // whole text.
        only.setLineWidth(0x01000000);
        only.setPosition(QPointF(0, 0));
        line->ascent = only.ascent();
        line->height = only.ascent() + only.descent();
        line->advance = only.horizontalAdvance();
    }
    line->layout.endLayout();
    // Taken before release() empties the owner. Each line costs the default 1 against a capacity
    // of 1024, so insert() doesn't reject and delete the new one.
    const Line* kept = line.get();
    lines.insert(std::move(key), line.release());
    return *kept;
}

// Text QPainter would lay out as one plain left-to-right line; right-to-left lines are placed differently.
bool plainLine(const QString& text, Qt::LayoutDirection direction) {
    // Under an automatic direction the text itself decides, so a line that opens with Hebrew
    // letters is refused too.
    if (text.isEmpty() || direction == Qt::RightToLeft || text.isRightToLeft()) return false;
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'&' || c == QChar(0x9c) || c == QChar::LineSeparator)
            return false;
    return true;
}

// Glyphs drawn under a painter opacity below one take the toolkit's slow path, span by span; the same glyphs in a
// pen whose colour carries that opacity take the fast one and look the same. Held for one drawing.
class FoldedOpacity {
public:
    explicit FoldedOpacity(QPainter& painter) : painter_(painter) {
        const double opacity = painter.opacity();
        const QPen pen = painter.pen();
        // Folding needs a solid pen, whose colour has one alpha to scale, and source-over
        // blending, where scaling that alpha equals painting under the opacity.
        folds_ = opacity < 1 && pen.style() != Qt::NoPen && pen.brush().style() == Qt::SolidPattern &&
                 painter.compositionMode() == QPainter::CompositionMode_SourceOver;
        if (!folds_) return;
        painter.save();
        QColor colour = pen.color();
        // A pen of alpha 0.5 under opacity 0.4 becomes alpha 0.2; the opacity then goes to 1 so
        // that it isn't applied twice.
        colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
        QPen folded = pen;
        folded.setColor(colour);
        painter.setPen(folded);
        painter.setOpacity(1);
    }
    ~FoldedOpacity() {
        if (folds_) painter_.restore();
    }
    FoldedOpacity(const FoldedOpacity&) = delete;
    FoldedOpacity& operator=(const FoldedOpacity&) = delete;

private:
    QPainter& painter_;
    bool folds_ = false;
};

} // namespace

double advance(const QFont& font, const QString& text) {
    static QHash<Key, double> advances;
    Key key{text, font, Qt::LeftToRight};
    if (const auto found = advances.constFind(key); found != advances.cend()) return *found;
    // A full cache is emptied whole before the new entry goes in, so it never holds more than
    // 1024.
    if (advances.size() >= kept) advances.clear();
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    advances.insert(std::move(key), width);
    return width;
}

QString elided(const QFont& font, const QString& text, Qt::TextElideMode mode, double width) {
    struct Cut {
        Key key;
        Qt::TextElideMode mode;
        // Compared exactly: a width that changes during a motion makes a new entry for each value.
        double width;
        bool operator==(const Cut&) const = default;
    };
    struct CutHash {
        size_t operator()(const Cut& cut) const {
            return qHashMulti(qHash(cut.key), static_cast<int>(cut.mode), cut.width);
        }
    };
    static std::unordered_map<Cut, QString, CutHash> cuts;
    Cut cut{{text, font, Qt::LeftToRight}, mode, width};
    if (const auto found = cuts.find(cut); found != cuts.end()) return found->second;
    if (cuts.size() >= kept) cuts.clear();
    QString shown = QFontMetricsF(font).elidedText(text, mode, width);
    cuts.emplace(std::move(cut), shown);
    return shown;
}

void draw(QPainter& painter, const QRectF& box, int flags, const QString& text) {
    constexpr int wrapping = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextJustificationForced |
                             Qt::AlignJustify | Qt::TextShowMnemonic | Qt::TextHideMnemonic |
                             Qt::TextExpandTabs | Qt::TextForceLeftToRight | Qt::TextForceRightToLeft;
    const Qt::LayoutDirection direction = painter.layoutDirection();
    if ((flags & wrapping) || !plainLine(text, direction)) {
        painter.drawText(box, flags, text);
        return;
    }
    const Line& line = lineFor(text, painter.font(), direction);
    const Qt::Alignment alignment(flags);
    double y = 0;
    if (alignment & Qt::AlignBottom) y = box.height() - line.height;
    else if (alignment & Qt::AlignVCenter) y = (box.height() - line.height) / 2;
    double x = 0;
    if (alignment & Qt::AlignRight) x = box.width() - line.advance;
    else if (alignment & Qt::AlignHCenter) x = (box.width() - line.advance) / 2;
    // Clipping costs a save and restore, so it is set up only when the line sticks out of the box.
    const bool clips = !(flags & Qt::TextDontClip) &&
                       !box.contains(QRectF(box.x() + x, box.y() + y, line.layout.lineAt(0).naturalTextWidth(),
                                            line.height));
    if (clips) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    {
        // The inner scope ends the folding before the clip is restored, as painter states must be
        // undone in reverse order.
        const FoldedOpacity folded(painter);
        line.layout.lineAt(0).draw(&painter, QPointF(box.x() + x, box.y() + y));
    }
    if (clips) painter.restore();
}

void draw(QPainter& painter, QPointF baselineStart, const QString& text) {
    const Qt::LayoutDirection direction = painter.layoutDirection();
    if (!plainLine(text, direction)) {
        painter.drawText(baselineStart, text);
        return;
    }
    const Line& line = lineFor(text, painter.font(), direction);
    const FoldedOpacity folded(painter);
    // A layout line is placed by its top, so a baseline at 30 with an ascent of 12 draws from 18.
    line.layout.lineAt(0).draw(&painter, QPointF(baselineStart.x(), baselineStart.y() - line.ascent));
}

} // namespace brevora::TextCache
