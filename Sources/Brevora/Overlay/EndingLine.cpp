/*
 * Settles the text, opacity, scale and rise of the closing line for one moment, then paints from
 * those stored values.
 */
#include "Brevora/Overlay/EndingLine.hpp"

#include <QPainter>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

EndingLine::EndingLine(const Acknowledgement& line, const std::string& stopMessage, double t, OverlayLook look,
                       double width)
    : label_(QString::fromStdString(line.text(stopMessage))) {
    // Exactly one of cue_ and line_ is filled; size() and paint() dereference line_ whenever cue_
    // is empty.
    if (line.kind == Acknowledgement::Kind::stopMessage) {
        cue_.emplace(CueText::block(stopMessage, look, width));
    } else {
        line_.emplace(QString::fromStdString(ScreenTypography::set(line.text(stopMessage))),
                      systemFont(30, QFont::DemiBold, -0.4), width);
    }
    opacity_ = Motion::Ending::lineOpacity(t, look.reduceMotion);
    scale_ = Motion::Ending::lineScale(t, look.reduceMotion);
    rise_ = Motion::Ending::lineRise(t, look.reduceMotion);
}

QSizeF EndingLine::size() const { return cue_ ? cue_->size() : line_->size(); }

void EndingLine::paint(QPainter& painter, QPointF centre) const {
    if (opacity_ <= 0) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity_);
    // Moving before scaling keeps the rise at its full distance and makes the line grow about its
    // centre. The origin is then that centre, so a block 36 high starts at -18.
    painter.translate(centre + QPointF(0, rise_));
    painter.scale(scale_, scale_);
    const QPointF top(0, -size().height() / 2);
    if (cue_) {
        cue_->paint(painter, top);
    } else {
        line_->paint(painter, top, OverlayStyle::primary);
    }
    painter.restore();
}

} // namespace brevora
