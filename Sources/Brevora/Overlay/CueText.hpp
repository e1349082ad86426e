#pragma once

#include <string>

#include "Brevora/Overlay/OverlayLook.hpp"
#include "Brevora/Overlay/TextBlock.hpp"

namespace brevora {

// An exercise's cue: typographic quotes, at most two balanced lines (a block as many as it needs), 18 pt in white at 0.75 (0.92 with Increase
// Contrast), never wider than `maxWidth` and as tall as its lines. Spoken as the text it was given.
class CueText {
public:
    static constexpr double maxWidth = 460;
    static constexpr double extraLeading = 3;

    CueText(const std::string& text, OverlayLook look);
    // Text read whole, the library's stop message: balanced over as many lines as it needs, none wider than the
    // cue's measure or `width`, with no word alone on its last line.
    static CueText block(const std::string& text, OverlayLook look, double width);

    QSizeF size() const { return block_.size(); }
    void paint(QPainter& painter, QPointF topCentre) const { block_.paint(painter, topCentre, colour_); }
    const QString& accessibleLabel() const { return label_; }

    int lineCount() const { return block_.lineCount(); }

private:
    CueText(const QString& lines, const std::string& text, OverlayLook look);

    TextBlock block_;
    QColor colour_;
    QString label_;
};

} // namespace brevora
