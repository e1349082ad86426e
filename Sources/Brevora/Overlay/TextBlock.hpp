#pragma once

#include <vector>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace brevora {

// Centred text for the overlay: broken at its own line feeds, wrapped at word boundaries to a width when one is
// given, with extra space between lines. Measured once when made; drawn with its top centre at a point.
class TextBlock {
public:
    // `maxWidth` 0: never wrapped.
    TextBlock(const QString& text, const QFont& font, double maxWidth = 0, double extraLeading = 0);

    QSizeF size() const { return size_; }
    int lineCount() const { return int(lines_.size()); }
    void paint(QPainter& painter, QPointF topCentre, const QColor& colour) const;

private:
    struct Line {
        QString text;
        double width;
        double top;
    };
    QFont font_;
    std::vector<Line> lines_;
    QSizeF size_;
    double ascent_ = 0;
};

} // namespace brevora
