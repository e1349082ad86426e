/*
 * Lays out one exercise as a centred stack and paints it. The texts are built once in the
 * constructor; the rectangles are derived from their sizes on each call, with x = 0 as the centre
 * line, and painting only shifts them to the given point. The figure is borrowed, so it has to
 * outlive this object.
 */
#include "Brevora/Overlay/ExerciseContent.hpp"

#include <algorithm>

#include <QPainter>

#include "BrevoraCore/Session/ScreenTypography.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Overlay/ExerciseFigure.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

ExerciseContent::ExerciseContent(const ExerciseCard& card, double figureSize, const ExerciseFigure* figure,
                                 OverlayLook look, const std::optional<std::string>& switchCue, double width)
    : figureSize_(figureSize), figure_(figure),
      title_(QString::fromStdString(ScreenTypography::set(card.title)), systemFont(40, QFont::DemiBold, -0.6),
             std::max(width, 1.0)),
      titleLabel_(QString::fromStdString(ScreenTypography::set(card.title))),
      cue_(switchCue.value_or(card.cue), look) {}

QSizeF ExerciseContent::size() const {
    const double width = std::max({figureSize_, title_.size().width(), cue_.size().width()});
    // With a figure of 300, a title 48 high and a cue 22 high the height is 300 + 20 + 48 + 10 +
    // 22 = 400.
    return {width, figureSize_ + titleGap + title_.size().height() + cueGap + cue_.size().height()};
}

QRectF ExerciseContent::figureRect() const { return {-figureSize_ / 2, 0, figureSize_, figureSize_}; }

QRectF ExerciseContent::titleRect() const {
    const QSizeF size = title_.size();
    return {-size.width() / 2, figureSize_ + titleGap, size.width(), size.height()};
}

QRectF ExerciseContent::cueRect() const {
    const QSizeF size = cue_.size();
    return {-size.width() / 2, titleRect().bottom() + cueGap, size.width(), size.height()};
}

void ExerciseContent::paint(QPainter& painter, QPointF topCentre) const {
    // A repaint that leaves the figure out skips rendering it: the renderer draws every path even when clipped away.
    const QRectF figure = figureRect().translated(topCentre);
    // Without a clip everything is drawn. The square is widened by 4 on each side, so a clip that
    // only grazes its edge still draws the figure.
    if (figure_ && (!painter.hasClipping() || painter.clipBoundingRect().intersects(figure.adjusted(-4, -4, 4, 4)))) {
        figure_->paint(painter, figure);
    }
    // Half the width turns the rectangle's left corner into its top centre, the point the text is
    // painted from.
    title_.paint(painter, titleRect().translated(topCentre).topLeft() + QPointF(title_.size().width() / 2, 0),
                 OverlayStyle::primary);
    cue_.paint(painter, cueRect().translated(topCentre).topLeft() + QPointF(cue_.size().width() / 2, 0));
}

} // namespace brevora
