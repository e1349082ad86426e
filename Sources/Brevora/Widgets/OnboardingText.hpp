#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

namespace brevora {

// One line of onboarding text at a size in points: fitted to a width, drawn in a box. The painter's pen gives
// the colour.
struct OnboardingText {
    QString text;
    double size = 13;
    QFont::Weight weight = QFont::Normal;

    double width() const;
    // Shrunk by as little as `minScale` of its size to fit the width, then cut with an ellipsis.
    OnboardingText fitted(double maxWidth, double minScale = 1) const;
    // Never wrapped: one line aligned in the box, spilling over it when wider.
    void draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment = Qt::AlignCenter) const;
    // Lines a fixed pitch apart from the box's top, each centred in its own pitch.
    static void drawLines(QPainter& painter, const QStringList& lines, double size, const QRectF& box, double pitch,
                          Qt::Alignment alignment = Qt::AlignHCenter);
};

} // namespace brevora
