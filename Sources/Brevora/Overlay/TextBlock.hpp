#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace brevora {

// Centred text for the overlay: broken at its own line feeds, wrapped at word boundaries to a width when one is
// given, with extra space between lines. Measured when made, and drawn with its top centre at a point. The overlay
// makes its texts afresh at every frame, so the lines of recent texts are kept and shared. Main thread only.
class TextBlock {
public:
    // `maxWidth` 0: never wrapped.
    TextBlock(const QString& text, const QFont& font, double maxWidth = 0, double extraLeading = 0);

    QSizeF size() const { return layout_->size; }
    int lineCount() const { return int(layout_->lines.size()); }
    void paint(QPainter& painter, QPointF topCentre, const QColor& colour) const;

private:
    struct Line {
        QString text;
        double width;
        double top;
    };
    struct Layout {
        std::vector<Line> lines;
        QSizeF size;
        double ascent = 0;
    };
    static std::shared_ptr<const Layout> laidOut(const QString& text, const QFont& font, double maxWidth,
                                                 double extraLeading);

    QFont font_;
    std::shared_ptr<const Layout> layout_;
};

} // namespace brevora
