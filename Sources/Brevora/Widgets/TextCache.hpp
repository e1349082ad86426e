#pragma once

#include <QPointF>
#include <QString>
#include <Qt>

class QFont;
class QPainter;
class QRectF;

namespace brevora::TextCache {

// Text shaped once and kept. Shaping a line costs far more than drawing its glyphs, and the onboarding's pieces
// draw and measure the same few lines again at every frame of a motion. Each function gives what the QPainter or
// QFontMetricsF call it names gives; main thread only.

// QFontMetricsF(font).horizontalAdvance(text).
double advance(const QFont& font, const QString& text);

// QFontMetricsF(font).elidedText(text, mode, width).
QString elided(const QFont& font, const QString& text, Qt::TextElideMode mode, double width);

// QPainter::drawText(box, flags, text) in the painter's font, for one line of text: without line feeds, tabs or
// mnemonics, and not wrapped (anything else is handed to QPainter as it is).
void draw(QPainter& painter, const QRectF& box, int flags, const QString& text);

// QPainter::drawText(baselineStart, text) in the painter's font.
void draw(QPainter& painter, QPointF baselineStart, const QString& text);

} // namespace brevora::TextCache
