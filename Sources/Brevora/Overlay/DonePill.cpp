/*
 * Draws the done pill from the session, the current time and the look. Its animation levels are
 * derived afresh from the time since the session became ready or done, so painting the same moment
 * again gives the same picture. paint() layers those levels from back to front: sparks, shadows,
 * face with progress bar, check and word, outline, focus ring. Two nested scales apply on the way,
 * the bounce outside and the press inside.
 */
#include "Brevora/Overlay/DonePill.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "BrevoraCore/Localization/Generated/OverlayStrings.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Brevora/Widgets/SoftShadow.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/TextCache.hpp"
#include "Brevora/Widgets/FocusRing.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

namespace {

using Phase = ExerciseSession::Phase;

// Absent means the event has not happened, which callers must tell apart from 0, the moment it
// happens.
std::optional<double> since(const std::optional<Date>& date, Date now) {
    if (!date) return std::nullopt;
    return now - *date;
}

void scaleAbout(QPainter& painter, QPointF center, double scale) {
    painter.translate(center);
    painter.scale(scale, scale);
    painter.translate(-center);
}

// Length is how far a spark can reach outwards, and opacity caps the strength it is drawn with.
struct SparkKind {
    double length;
    double opacity;
    double lineWidth;
};
constexpr SparkKind longSpark{17.5, 1.0, 2.1};
constexpr SparkKind lateSpark{10.5, 0.75, 1.75};

} // namespace

std::optional<double> DonePill::sinceDone() const { return since(session.doneAt(), now); }

double DonePill::unlock() const {
    const auto ready = since(session.readyAt(), now);
    return ready ? Motion::Unlock::face(*ready) : 0;
}

double DonePill::labelSwap() const {
    const auto done = sinceDone();
    return done ? Motion::Reward::labelSwap(*done) : 0;
}

double DonePill::checkProgress() const {
    // A whole check is harmless before the pill is done, because paint() shows it only in the slot
    // that labelSwap() opens.
    if (look.reduceMotion) return 1;
    const auto done = sinceDone();
    return done ? Motion::Reward::check(*done) : 0;
}

double DonePill::scale() const {
    if (look.reduceMotion) return 1;
    // Done is asked first, so the reward's bounce takes over from the unlock's.
    if (const auto done = sinceDone()) return Motion::Reward::pillScale(*done);
    if (const auto ready = since(session.readyAt(), now)) return Motion::Unlock::pillScale(*ready);
    return 1;
}

std::optional<double> DonePill::barWidth() const {
    if (session.phase() != Phase::counting) return std::nullopt;
    return session.unlockProgress(now) * barSpan;
}

// Only a ready pill gives way under a press; a locked or done one keeps its size.
bool DonePill::pressStyle() const { return session.phase() == Phase::ready && !look.reduceMotion; }

bool DonePill::inkLabel() const { return session.phase() == Phase::ready || session.phase() == Phase::done; }

RoundedShape DonePill::shape(QPointF center) const {
    return RoundedShape::capsule(QRectF(center.x() - width / 2, center.y() - height / 2, width, height));
}

QRectF DonePill::bounds(QPointF center) const {
    // The sparks' surface, once done; else the glow (36 pt around the outline), the drop shadow (10 pt below, 27 pt
    // around) and the focus ring, about the bounce's scale.
    if (sinceDone() && !look.reduceMotion) return {center.x() - 160, center.y() - 80, 320, 160};
    // A bounce below 1 does not shrink the area, and the margins stay the same at every scale.
    const double grown = std::max(scale(), 1.0);
    const QSizeF size(width * grown, height * grown);
    return QRectF(center - QPointF(size.width() / 2, size.height() / 2), size).adjusted(-40, -40, 40, 41);
}

void DonePill::paint(QPainter& painter, QPointF center, bool pressed) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted before any scaling, so the sparks lie under the pill and do not bounce with it.
    if (const auto done = sinceDone(); done && !look.reduceMotion) paintSparks(painter, center, *done);

    const double open = unlock();
    const RoundedShape outline = shape(center);
    scaleAbout(painter, center, scale());
    // Keeps the press apart from the bounce, so that restoring it leaves only the bounce in force
    // for the ring.
    painter.save();
    scaleAbout(painter, center, OverlayPressStyle::scale(pressed, pressStyle()));

    // The drop shadow and the glow lie under the face.
    SoftShadow::paint(painter, {outline.rect.translated(0, 10), outline.radius}, QColor(0, 0, 0, qRound(0.28 * 255)),
                      18);
    SoftShadow::paint(painter, outline, OverlayStyle::white(0.22 * open), 24);

    painter.save();
    // Gives the rectangular fills below their round ends. It stays in force for the word and the
    // outline too.
    painter.setClipPath(outline.path());
    painter.fillRect(outline.rect, OverlayStyle::white(0.1));
    if (const auto bar = barWidth(); bar && *bar > 0) {
        // The bar's last 18 pt fade out; a bar narrower than that is all fade.
        const double w = *bar;
        QLinearGradient fade(outline.rect.left(), 0, outline.rect.left() + w, 0);
        fade.setColorAt(0, OverlayStyle::white(0.17));
        // A bar of 90 is solid up to 1 - 18 / 90 = 0.8, that is 72, and fades over the rest. For a
        // bar of 10 the stop would be negative and is held at 0. The inner limit keeps a tiny
        // width from blowing up the division.
        fade.setColorAt(std::max(0.0, 1 - 18 / std::max(1.0, w)), OverlayStyle::white(0.17));
        fade.setColorAt(1, OverlayStyle::white(0));
        // The fill stops at the pill's width while the gradient still spans the whole bar, so a
        // longer bar carries its fade out past the right edge.
        painter.fillRect(QRectF(outline.rect.left(), outline.rect.top(), std::min(w, width), height), fade);
    }
    if (open > 0) {
        QLinearGradient face(0, outline.rect.top(), 0, outline.rect.bottom());
        face.setColorAt(0, Qt::white);
        const int grey = qRound(0.955 * 255);
        face.setColorAt(1, QColor(grey, grey, grey));
        painter.save();
        // Multiplied in, so an opacity already set on the painter is kept.
        painter.setOpacity(painter.opacity() * open);
        painter.fillRect(outline.rect, face);
        painter.restore();
    }

    // The word, with the check slot opening in front of it; the two stay centred together.
    const QFont font = systemFont(17, QFont::DemiBold);
    const QString word = QString::fromStdString(Strings::Overlay::Done::label());
    const double swap = labelSwap();
    // Fully open, the slot holds the 15 pt check and 7 pt of space. For a word 40 wide the word
    // then begins 12.5 left of the centre and the check 34.5 left; with the slot closed the word
    // begins 20 left.
    const double slot = 22 * swap;
    const double wordWidth = TextCache::advance(font, word);
    const double start = center.x() - (slot + wordWidth) / 2 - 3.5 * swap;
    if (slot > 0) {
        painter.save();
        // Intersecting keeps the capsule's clip, which a plain clip would replace. The check is
        // uncovered as the slot widens.
        painter.setClipRect(QRectF(start, outline.rect.top(), slot, height), Qt::IntersectClip);
        paintCheck(painter, QRectF(start, center.y() - 5.5, 15, 11), checkProgress());
        painter.restore();
    }
    painter.setFont(font);
    painter.setPen(inkLabel() ? OverlayStyle::ink : OverlayStyle::white(look.increaseContrast ? 0.9 : 0.62));
    TextCache::draw(painter, QRectF(start + slot, outline.rect.top(), wordWidth + 1, height),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, word);

    // The locked pill's outline and its top highlight fade as it unlocks.
    const RoundedShape line = outline.outset(-0.5);
    painter.setBrush(Qt::NoBrush);
    // The line sits half a point in, so its stroke fits inside the clip. Its normal strength of
    // 0.22 falls to 0.11 at half unlock and to nothing at the end.
    painter.setPen(QPen(OverlayStyle::white((1 - open) * (look.increaseContrast ? 0.6 : 0.22)), 1));
    painter.drawPath(line.path());
    if (open < 1) {
        // The gradient is already clear at the pill's middle, so only the upper half of the line
        // is brightened.
        QLinearGradient highlight(0, outline.rect.top(), 0, center.y());
        highlight.setColorAt(0, OverlayStyle::white(0.16 * (1 - open)));
        highlight.setColorAt(1, OverlayStyle::white(0));
        painter.setPen(QPen(QBrush(highlight), 1));
        painter.drawPath(line.path());
    }
    painter.restore();
    painter.restore();

    // The ring follows the bounce, not the press.
    if (focused) FocusRing::paint(painter, outline);
    painter.restore();
}

void DonePill::paintCheck(QPainter& painter, const QRectF& frame, double progress) {
    if (progress <= 0) return;
    // The check's points lie on a grid of 16 by 12, stretched to the frame.
    const double x = frame.width() / 16;
    const double y = frame.height() / 12;
    QPainterPath path(frame.topLeft() + QPointF(1.5 * x, 6.5 * y));
    path.lineTo(frame.topLeft() + QPointF(5.8 * x, 10.5 * y));
    path.lineTo(frame.topLeft() + QPointF(14.5 * x, 1.5 * y));
    const double length = path.length();
    QPainterPath drawn(path.pointAtPercent(0));
    // The corner is a vertex of the path: keep it once the stroke has passed it.
    const double corner = QLineF(path.elementAt(0), path.elementAt(1)).length() / length;
    // Progress above 1 is held at the full stroke.
    const double share = std::min(progress, 1.0);
    if (share > corner) drawn.lineTo(path.elementAt(1));
    // For the 15 by 11 frame the corner lies at about 0.32 of the length: a share of 0.2 stops on
    // the short leg, while 0.5 turns the corner and ends on the long one.
    drawn.lineTo(path.pointAtPercent(path.percentAtLength(share * length)));
    QPen pen(OverlayStyle::ink, 2.3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    painter.drawPath(drawn);
    painter.restore();
}

void DonePill::paintSparks(QPainter& painter, QPointF center, double t) {
    painter.save();
    for (int i = 0; i < 12; ++i) {
        const bool late = i % 2 == 1;
        const SparkKind& kind = late ? lateSpark : longSpark;
        const auto stroke = Motion::Reward::spark(t, late);
        // A spark whose head has not passed its tail has no length to draw.
        if (!(stroke.head > stroke.tail)) continue;
        // The angles run from 15 to 345 degrees in steps of 30, so no spark sits on the pill's
        // axes. Even ones are long, odd ones late.
        const double a = i / 12.0 * 2 * std::numbers::pi + std::numbers::pi / 12;
        const QPointF start = center + QPointF(108 * std::cos(a), 39 * std::sin(a));
        // The direction at right angles to the ellipse of 108 by 39, not the line from the centre.
        // It is brought to length 1 so that the spark's length holds at every angle.
        QPointF direction(std::cos(a) / 108, std::sin(a) / 39);
        direction /= std::hypot(direction.x(), direction.y());
        // Fades as the tail advances, and is weaker while the stroke is shorter than a fifth: a
        // late spark with tail 0.5 and head 0.6 gets 0.5 * 0.5 * 0.75, about 0.19.
        const double alpha = (1 - stroke.tail) * std::min((stroke.head - stroke.tail) * 5, 1.0) * kind.opacity;
        QPen pen(OverlayStyle::white(alpha), kind.lineWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawLine(start + direction * kind.length * stroke.tail, start + direction * kind.length * stroke.head);
    }
    painter.restore();
}

QString DonePill::accessibilityLabel() const { return QString::fromStdString(Strings::Overlay::Done::label()); }

QString DonePill::accessibilityHint() const {
    // The hint explains why the pill cannot be used yet, so it is left empty once the pill is
    // ready or done.
    if (session.phase() == Phase::ready || session.phase() == Phase::done) return {};
    return QString::fromStdString(Strings::Overlay::Done::unavailableHint());
}

} // namespace brevora
