#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "Brevora/Overlay/CueText.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"
#include "Brevora/Overlay/TextBlock.hpp"

namespace brevora {

// What changed after a reason ended the exercise, `t` seconds after it ended: one 30 pt line that rises into place
// after a short wait, or the library's stop message drawn as a cue. Takes no clicks.
class EndingLine {
public:
    EndingLine(const Acknowledgement& line, const std::string& stopMessage, double t, OverlayLook look, double width);

    QSizeF size() const;
    // Drawn centred on a point.
    void paint(QPainter& painter, QPointF centre) const;
    const QString& accessibleLabel() const { return label_; }

private:
    std::optional<CueText> cue_;
    std::optional<TextBlock> line_;
    QString label_;
    double opacity_ = 1;
    double scale_ = 1;
    double rise_ = 0;
};

} // namespace brevora
