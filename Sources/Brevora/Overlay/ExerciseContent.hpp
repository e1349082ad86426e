#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "Brevora/Overlay/CueText.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"
#include "Brevora/Overlay/TextBlock.hpp"

namespace brevora {

class ExerciseFigure;

// The exercise itself: its figure in a square, the title under it (40 pt semibold, 20 pt below the figure) and the
// cue (10 pt below the title), or the switch cue while the sides change. Takes no clicks.
class ExerciseContent {
public:
    static constexpr double titleGap = 20;
    static constexpr double cueGap = 10;

    // `figure` may be null: the square stays empty. `width` is what the column offers the title.
    ExerciseContent(const ExerciseCard& card, double figureSize, const ExerciseFigure* figure, OverlayLook look,
                    const std::optional<std::string>& switchCue, double width);

    QSizeF size() const;
    // The figure's square, the title's and the cue's rectangles, with the content's top centre at the origin.
    QRectF figureRect() const;
    QRectF titleRect() const;
    QRectF cueRect() const;
    void paint(QPainter& painter, QPointF topCentre) const;

    const QString& titleLabel() const { return titleLabel_; }
    const QString& cueLabel() const { return cue_.accessibleLabel(); }

private:
    double figureSize_;
    const ExerciseFigure* figure_;
    TextBlock title_;
    QString titleLabel_;
    CueText cue_;
};

} // namespace brevora
