#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QRectF>

#include "BrevoraCore/Session/StatusLineContent.hpp"
#include "Brevora/Overlay/EscKey.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"
#include "Brevora/Overlay/TextBlock.hpp"

namespace brevora {

class ExerciseSession;

// The line under the exercise for one moment: what the agent does and how to snooze, the hold itself, the reward or
// the answer's acknowledgement. One line when it fits the width offered, else the agent's text on its own centred
// lines above the hint. Geometry is relative to the line's top centre.
class StatusLine {
public:
    static constexpr double wrapWidth = 460;

    StatusLine(const ExerciseSession& session, Date now, OverlayLook look, bool live, const std::string& stopMessage,
               double width);

    const StatusLineContent& content() const { return content_; }
    QSizeF size() const { return size_; }
    void paint(QPainter& painter, QPointF topCentre) const;

    // The sentence assistive technology reads for the line.
    const std::string& spoken() const { return spoken_; }
    // The key cap's name: until when a snooze would last.
    const std::string& keyLabel() const { return keyLabel_; }
    // Where the key cap and the glyph are, when the line shows them.
    std::optional<QRectF> keyRect() const;
    std::optional<QRectF> glyphRect() const;
    bool twoLines() const { return twoLines_; }

private:
    struct Piece {
        enum class Kind { text, key, glyph };
        Kind kind = Kind::text;
        std::shared_ptr<TextBlock> text{};
        QColor colour{};
        QRectF rect{};
        // The space before this piece when it differs from its row's.
        std::optional<double> gapBefore{};
    };
    // Lays a row of pieces out centred on a line at `top`, `gap` apart; returns its height.
    double row(std::vector<Piece> pieces, double top, double gap);
    void running(const std::string& stopMessage, double width);
    void holding();
    void words(const QString& text, const QFont& font, const QColor& colour, double maxWidth);

    const ExerciseSession& session_;
    Date now_;
    OverlayLook look_;
    bool live_;
    StatusLineContent content_;
    std::string spoken_;
    std::string keyLabel_;
    std::vector<Piece> pieces_;
    QSizeF size_;
    bool twoLines_ = false;
    EscKey key_{};
    double keyScale_ = 1;
    double opacity_ = 1;
    double rise_ = 0;
};

} // namespace brevora
