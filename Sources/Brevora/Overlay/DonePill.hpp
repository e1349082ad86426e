#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include "BrevoraCore/Support/Date.hpp"
#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"

class QPainter;

namespace brevora {

class ExerciseSession;

// The large capsule under the exercise that the user presses when the exercise is done: dim and filling with the
// countdown, solid white once ready, then a check mark, a bounce and a burst of sparks. Every state is a function
// of the session's phase and dates at `now`; the value is built afresh for each frame.
struct DonePill {
    static constexpr double width = 176;
    static constexpr double height = 52;
    static constexpr double barSpan = 194;

    const ExerciseSession& session;
    Date now{};
    OverlayLook look{};
    bool focused = false;
    bool interactive = false;

    // 0 while locked, 1 once the face has turned white.
    double unlock() const;
    // How far the check slot has opened after Done.
    double labelSwap() const;
    double checkProgress() const;
    double scale() const;
    // The countdown bar's width while counting; absent in every other phase.
    std::optional<double> barWidth() const;
    // Presses shrink the pill only while it is ready to be pressed.
    bool pressStyle() const;
    bool inkLabel() const;
    // Seconds since Done, absent before.
    std::optional<double> sinceDone() const;

    RoundedShape shape(QPointF center) const;
    // Everything the pill may draw around `center`: its shadow, glow, focus ring and sparks.
    QRectF bounds(QPointF center) const;
    // The sparks behind, then the pill and its ring.
    void paint(QPainter& painter, QPointF center, bool pressed) const;
    QString accessibilityLabel() const;
    // Absent once the pill can be pressed.
    QString accessibilityHint() const;

    // The burst of twelve sparks t seconds after Done, around a pill centred at `center`.
    static void paintSparks(QPainter& painter, QPointF center, double t);
    // The check mark stroked to a share of its length, in a 15 × 11 frame.
    static void paintCheck(QPainter& painter, const QRectF& frame, double progress);
};

} // namespace brevora
