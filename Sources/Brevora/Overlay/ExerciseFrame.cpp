/*
 * Lays out and paints the exercise screen as it stands at one moment. The constructor reads the
 * session, places everything and works out opacities and transforms; painting, regions and
 * rectangles then work from that layout, so the controls are pressed where they are drawn.
 * Transforms nest: the entrance moves the whole frame, the column shrinks inside it as it leaves,
 * and the block and its units move inside the column. The snoozed confirmation and the ending line
 * stay outside the column's transform and opacity, so they remain while it fades.
 */
#include "Brevora/Overlay/ExerciseFrame.hpp"

#include <algorithm>

#include <QPainter>
#include <QTransform>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Brevora/Overlay/Backdrop.hpp"
#include "Brevora/Overlay/DonePill.hpp"
#include "Brevora/Overlay/DoneRow.hpp"
#include "Brevora/Overlay/EndingLine.hpp"
#include "Brevora/Overlay/ExerciseContent.hpp"
#include "Brevora/Overlay/OverlayHover.hpp"
#include "Brevora/Overlay/SnoozedConfirmation.hpp"
#include "Brevora/Overlay/StatusLine.hpp"

namespace brevora {

namespace {

using Phase = ExerciseSession::Phase;

// x ↦ centre + scale × (x − centre).
QTransform about(QPointF centre, double scale) {
    // Qt applies the last call first: the point is moved by −centre, scaled, then moved back. With
    // a centre of 100 and a scale of 0.96, x = 0 lands on 4.
    return QTransform().translate(centre.x(), centre.y()).scale(scale, scale).translate(-centre.x(), -centre.y());
}

// One exercise unit: the content over its done row, with the transform that places it and its opacity.
struct Unit {
    ExerciseContent content;
    DoneRow row;
    double top = 0;
    double opacity = 1;
    QTransform transform{};

    double height() const { return content.size().height() + ExerciseFrame::rowGap + DoneRow::height; }
    double rowTop() const { return top + content.size().height() + ExerciseFrame::rowGap; }
};

} // namespace

// Positions are kept untransformed, and whoever uses one has to apply the matching transform: the
// unit's own for content and row, `columnTransform` for the status line, `frameTransform` for what
// lies over the column.
struct ExerciseFrame::Layout {
    std::optional<Unit> current;
    std::optional<Unit> outgoing;
    std::shared_ptr<const StatusLine> status;
    std::optional<SnoozedConfirmation> snoozed;
    std::optional<EndingLine> ending;
    QPointF centre;
    double columnTop = 0;
    double columnHeight = 0;
    double statusTop = 0;
    double columnOpacity = 1;
    double entranceOpacity = 1;
    QTransform frameTransform{};
    QTransform columnTransform{};
};

double ExerciseFrame::figureSize(double height) {
    return std::clamp(height * figureShare, smallestFigure, largestFigure);
}

// The session and the hover state are dereferenced at once, so both have to be set. One `now`
// serves all the parts, so that they show the same instant.
ExerciseFrame::ExerciseFrame(Input input) : input_(std::move(input)), layout_(std::make_unique<Layout>()) {
    const ExerciseSession& s = *input_.session;
    const Date now = input_.now;
    const OverlayLook look = input_.look;
    const bool reduceMotion = look.reduceMotion;
    const double width = input_.size.width();
    const double height = input_.size.height();
    const double columnWidth = std::max(width - 2 * sidePadding, 1.0);
    const double figure = figureSize(height);
    Layout& l = *layout_;
    OverlayHover& hover = *input_.hover;

    // The exercise block: the current unit, and for a moment after a swap the one that leaves.
    std::optional<std::vector<SwapReason>> picked;
    // Only an ending by reason hands its reasons to the current row; in other phases the row gets
    // none.
    if (s.phase() == Phase::endedByReason && s.chosen()) picked = s.chosen()->from;
    l.current.emplace(Unit{ExerciseContent(s.card(), figure, input_.figure, look, s.switchCue(now), columnWidth),
                           DoneRow(input_.session, now, look, input_.live, hover, picked)});
    std::optional<double> sinceSwap;
    if (s.swappedAt() && s.previousCard()) {
        sinceSwap = now - *s.swappedAt();
        // Once `showsOld` says no, the old unit is not built any more, though `sinceSwap` goes on
        // driving the new unit's opacity and rise below.
        if (Motion::Swap::showsOld(*sinceSwap, reduceMotion)) {
            const auto from = s.chosen() ? s.chosen()->from : std::vector<SwapReason>{};
            l.outgoing.emplace(Unit{ExerciseContent(*s.previousCard(), figure, input_.previousFigure, look,
                                                    std::nullopt, columnWidth),
                                    DoneRow(input_.session, now, look, input_.live, hover, from)});
        }
    }
    // The taller unit sets the height and the other is centred in it: with heights of 500 and 540
    // the block is 540 and the shorter unit starts 20 lower.
    const double blockHeight = std::max(l.current->height(), l.outgoing ? l.outgoing->height() : 0.0);

    l.status = std::make_shared<const StatusLine>(s, now, look, input_.live, input_.stopMessage, columnWidth);
    const double lineHeight = l.status->size().height();
    const double statusArea = statusGap + std::max(statusHeight, lineHeight);
    l.columnHeight = blockHeight + statusArea;
    l.centre = {width / 2, height / 2 - raise * height};
    l.columnTop = l.centre.y() - l.columnHeight / 2;
    l.statusTop = l.columnTop + blockHeight + statusGap + (std::max(statusHeight, lineHeight) - lineHeight) / 2;
    l.current->top = l.columnTop + (blockHeight - l.current->height()) / 2;
    if (l.outgoing) l.outgoing->top = l.columnTop + (blockHeight - l.outgoing->height()) / 2;

    // The entrance, then the column leaving, then the block giving way to a hold.
    l.entranceOpacity = input_.entrance;
    // Halfway in, the frame is still half of `entranceDrop` from its place; with reduced motion
    // only the opacity changes.
    l.frameTransform = QTransform::fromTranslate(0, reduceMotion ? 0 : (1 - input_.entrance) * entranceDrop);
    double leavingScale = 1;
    if (const auto snoozedAt = s.snoozedAt()) {
        const double t = now - *snoozedAt;
        l.columnOpacity = Motion::Snooze::columnOpacity(t);
        leavingScale = reduceMotion ? 1 : Motion::Snooze::columnScale(t);
        l.snoozed.emplace(s.snoozeCopy(now), t, look);
    } else if (s.phase() == Phase::endedByReason && s.endedAt()) {
        const double e = now - *s.endedAt();
        l.columnOpacity = Motion::Ending::columnOpacity(e, reduceMotion);
        leavingScale = Motion::Ending::columnScale(e, reduceMotion);
    }
    // Kept apart from the branch above: the column leaves after a reason even when there is no
    // acknowledgement to show over it.
    if (s.phase() == Phase::endedByReason && s.endedAt() && s.endingAcknowledgement()) {
        l.ending.emplace(*s.endingAcknowledgement(), input_.stopMessage, now - *s.endedAt(), look, columnWidth);
    }
    // The left factor applies first: the column shrinks about its untransformed centre, and the
    // entrance's shift comes after.
    l.columnTransform = about(l.centre, leavingScale) * l.frameTransform;

    const double p = s.escProgress(now);
    const bool dims = s.phase() == Phase::counting || s.phase() == Phase::ready;
    // A hold at 0.5 gives an opacity of 0.725 and a scale of 0.98, a full one 0.45 and 0.96.
    blockOpacity_ = dims ? 1 - 0.55 * p : 1;
    blockScale_ = dims && !reduceMotion ? 1 - 0.04 * p : 1;
    // Scaling about the block's bottom edge keeps that edge still, so a hold leaves the gap to the
    // status line as it was.
    const QTransform block = about({l.centre.x(), l.columnTop + blockHeight}, blockScale_) * l.columnTransform;

    l.current->transform = block;
    if (sinceSwap) {
        l.current->opacity = Motion::Swap::newOpacity(*sinceSwap, reduceMotion);
        l.current->transform = QTransform::fromTranslate(0, Motion::Swap::newRise(*sinceSwap, reduceMotion)) * block;
    }
    // An outgoing unit is only built when `sinceSwap` is set, so it can be read here. The unit
    // shrinks about its own middle, then follows the block.
    if (l.outgoing) {
        const QPointF unitCentre(l.centre.x(), l.outgoing->top + l.outgoing->height() / 2);
        l.outgoing->opacity = Motion::Swap::oldOpacity(*sinceSwap, reduceMotion);
        l.outgoing->transform = about(unitCentre, Motion::Swap::oldScale(*sinceSwap, reduceMotion)) * block;
    }
}

// Defined here, where `Layout` is complete and can be deleted.
ExerciseFrame::~ExerciseFrame() = default;

// Asking for the outgoing unit requires that there is one; `paint` checks before it calls.
void ExerciseFrame::paintUnit(QPainter& painter, bool current, const std::string& pressed) const {
    const Layout& l = *layout_;
    const Unit& unit = current ? *l.current : *l.outgoing;
    // The factors multiply: a column at 0.5 with a unit at 0.5 is drawn at 0.25. The product
    // replaces the painter's opacity, whereas the transform below is combined with the painter's
    // own.
    const double opacity = l.entranceOpacity * l.columnOpacity * blockOpacity_ * unit.opacity;
    if (opacity <= 0) return;
    painter.save();
    painter.setOpacity(opacity);
    painter.setTransform(unit.transform, true);
    unit.content.paint(painter, {l.centre.x(), unit.top});
    painter.translate(l.centre.x() - DoneRow::width / 2, unit.rowTop());
    unit.row.paint(painter, current ? pressed : std::string());
    painter.restore();
}

// Draws from back to front: backdrop, leaving unit, current unit, status line, then the
// confirmation or ending.
void ExerciseFrame::paint(QPainter& painter, const std::string& pressed) const {
    const Layout& l = *layout_;
    if (input_.paintsBackdrop) {
        painter.save();
        painter.setOpacity(l.entranceOpacity);
        painter.setTransform(l.frameTransform, true);
        Backdrop{input_.look}.paint(painter, QRectF(QPointF(), input_.size), {});
        painter.restore();
    }

    if (l.outgoing) paintUnit(painter, false, pressed);
    paintUnit(painter, true, pressed);

    const double columnOpacity = l.entranceOpacity * l.columnOpacity;
    if (columnOpacity > 0) {
        painter.save();
        painter.setOpacity(columnOpacity);
        painter.setTransform(l.columnTransform, true);
        const double change = statusChange();
        // Below 1 only while there is a leaving line, so the pointer can be followed. At 0.25 the
        // old line gets 0.75 of the column's opacity and the new one 0.25, both from the same top.
        if (change < 1) {
            painter.setOpacity(columnOpacity * (1 - change));
            input_.leavingStatus->paint(painter, {l.centre.x(), l.statusTop});
            painter.setOpacity(columnOpacity * change);
        }
        l.status->paint(painter, {l.centre.x(), l.statusTop});
        painter.restore();
    }

    painter.save();
    painter.setOpacity(l.entranceOpacity);
    painter.setTransform(l.frameTransform, true);
    if (l.snoozed) l.snoozed->paint(painter, l.centre);
    if (l.ending) l.ending->paint(painter, l.centre);
    painter.restore();
}

// The actions made here hold the session weakly, so a region that outlives it does nothing when
// pressed.
std::vector<OverlayRegion> ExerciseFrame::regions() const {
    const Layout& l = *layout_;
    const std::weak_ptr<ExerciseSession> weak = input_.session;
    const auto onSession = [weak](void (*f)(ExerciseSession&)) {
        return [weak, f] {
            if (auto held = weak.lock()) f(*held);
        };
    };
    std::vector<OverlayRegion> regions;
    // The figure, title and cue take no clicks: a click there reaches the backdrop.
    OverlayRegion backdrop{.key = "backdrop", .takesClicks = true};
    // Neither the entrance nor the leaving column moves this shape: it covers the whole frame
    // throughout.
    backdrop.shape.addRect(QRectF(QPointF(), input_.size));
    backdrop.action = onSession([](ExerciseSession& s) { s.backdropClicked(); });
    regions.push_back(std::move(backdrop));

    // The same placement as in `paintUnit`, so the shapes follow the row as drawn. The leaving
    // unit's row adds no regions, and so takes no presses during a swap.
    const QTransform row = QTransform::fromTranslate(l.centre.x() - DoneRow::width / 2, l.current->rowTop()) *
                           l.current->transform;
    for (OverlayRegion region : l.current->row.regions()) {
        region.shape = row.map(region.shape);
        regions.push_back(std::move(region));
    }

    const ExerciseSession& s = *input_.session;
    // Once snoozed there is no cap to press, even while the status line is still fading out.
    if (const auto key = l.status->keyRect(); key && s.phase() != Phase::snoozed) {
        const QTransform status = QTransform::fromTranslate(l.centre.x(), l.statusTop) * l.columnTransform;
        OverlayRegion cap{.key = "escKey", .stop = FocusStop::escKey(), .takesClicks = true};
        cap.shape = status.map(EscKey::shape(key->topLeft()).path());
        cap.accessibility = {OverlayAccessibility::Role::button, QString::fromStdString(l.status->keyLabel())};
        // A hold the keyboard already runs is not started again; the button coming up lets either drain.
        cap.onPress = onSession([](ExerciseSession& held) {
            if (!held.isHoldingEsc()) held.escDown();
        });
        cap.onRelease = onSession([](ExerciseSession& held) { held.escUp(); });
        regions.push_back(std::move(cap));
    }
    return regions;
}

// The column as laid out, before any transform; the outgoing unit counts only through the block's
// height.
QRectF ExerciseFrame::columnRect() const {
    const Layout& l = *layout_;
    const double width = std::max({l.current->content.size().width(), DoneRow::width, l.status->size().width()});
    return {l.centre.x() - width / 2, l.columnTop, width, l.columnHeight};
}

// The column's and the units' own transforms are not applied here: whatever they push beyond the
// layout has to fit in the 32 units of room.
QRectF ExerciseFrame::movingRect() const {
    const Layout& l = *layout_;
    QRectF rect = columnRect();
    if (l.outgoing) rect = rect.united(QRectF(l.centre.x() - l.outgoing->content.size().width() / 2, l.outgoing->top,
                                              l.outgoing->content.size().width(), l.outgoing->height()));
    if (statusChange() < 1) {
        const QSizeF leaving = input_.leavingStatus->size();
        rect = rect.united(QRectF(l.centre.x() - leaving.width() / 2, l.statusTop, leaving.width(), leaving.height()));
    }
    // With neither shown, the default size of −1 by −1 spans one unit about the centre, which
    // already lies in the column, so the union changes nothing.
    const QSizeF over = l.snoozed ? l.snoozed->size() : l.ending ? l.ending->size() : QSizeF();
    rect = rect.united(QRectF(l.centre - QPointF(over.width() / 2, over.height() / 2), over));
    constexpr double room = 32;
    return l.frameTransform.mapRect(rect.adjusted(-room, -room, room, room));
}

// The frame's transforms only shift and scale evenly, so the mapped rectangle is the figure's
// square itself and not a larger box around it.
QRectF ExerciseFrame::figureRect() const {
    const Layout& l = *layout_;
    const QRectF square = l.current->content.figureRect().translated(l.centre.x(), l.current->top);
    return l.current->transform.mapRect(square);
}

QRectF ExerciseFrame::rowRect() const {
    const Layout& l = *layout_;
    constexpr double room = 8;
    const QRectF row(l.centre.x() - DoneRow::width / 2, l.current->rowTop(), DoneRow::width, DoneRow::height);
    return l.current->transform.mapRect(row.adjusted(-room, -room, room, room));
}

QRectF ExerciseFrame::countdownRect() const {
    const Layout& l = *layout_;
    constexpr double room = 1;
    const QRectF pill(l.centre.x() - DonePill::width / 2, l.current->rowTop() + (DoneRow::height - DonePill::height) / 2,
                      DonePill::width, DonePill::height);
    return l.current->transform.mapRect(pill.adjusted(-room, -room, room, room));
}

// Follows the column's transform, as the status line does when painted, and not the block's, which
// a hold shrinks.
std::optional<QRectF> ExerciseFrame::glyphRect() const {
    const Layout& l = *layout_;
    const auto glyph = l.status->glyphRect();
    if (!glyph) return std::nullopt;
    const QTransform status = QTransform::fromTranslate(l.centre.x(), l.statusTop) * l.columnTransform;
    return status.mapRect(*glyph);
}

QRectF ExerciseFrame::titleRect() const {
    const Layout& l = *layout_;
    return l.current->transform.mapRect(l.current->content.titleRect().translated(l.centre.x(), l.current->top));
}

QRectF ExerciseFrame::cueRect() const {
    const Layout& l = *layout_;
    return l.current->transform.mapRect(l.current->content.cueRect().translated(l.centre.x(), l.current->top));
}

// A snooze goes before an ending, the same order as in `movingRect`.
std::optional<QString> ExerciseFrame::overLabel() const {
    if (layout_->snoozed) return layout_->snoozed->accessibleLabel();
    if (layout_->ending) return layout_->ending->accessibleLabel();
    return std::nullopt;
}

// During a swap this is already the new exercise's title; the cue below likewise.
QString ExerciseFrame::titleLabel() const { return layout_->current->content.titleLabel(); }

QString ExerciseFrame::cueLabel() const { return layout_->current->content.cueLabel(); }

// A copy of the pointer keeps the line alive after its frame has gone; the reference itself lasts
// only as long as the frame.
const std::shared_ptr<const StatusLine>& ExerciseFrame::statusLine() const { return layout_->status; }

// Without a leaving line the change counts as complete, which keeps `paint` and `movingRect` from
// following a null `leavingStatus`.
double ExerciseFrame::statusChange() const { return input_.leavingStatus ? input_.statusChange : 1; }

QString ExerciseFrame::statusSpoken() const { return QString::fromStdString(layout_->status->spoken()); }

QString ExerciseFrame::keyLabel() const { return QString::fromStdString(layout_->status->keyLabel()); }

} // namespace brevora
