/*
 * Draws a two-state switch whose knob position is computed from the clock whenever it is needed,
 * not stored. A change of state records where the knob was and when, then asks for frames. Each
 * frame repaints, and the first one at or past the slide's length clears the start time and gives
 * the frames back. Without a start time the knob rests at its target.
 */
#include "BrevoraCore/Overlay/Motion.hpp"

#include "Brevora/Onboarding/Controls/OnboardingSwitch.hpp"

#include <QPainter>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/SoftShadow.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGlass.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {

OnboardingSwitch::OnboardingSwitch(std::string label, QWidget* parent)
    : OnboardingButton(parent), label_(std::move(label)) {
    setControlSize({trackWidth, trackHeight});
}

void OnboardingSwitch::setOn(bool on) {
    if (on_ == on) return;
    // Read before `on_` flips, because the offset depends on the current target. Switching off
    // with the knob at 10 then slides from 10 instead of jumping to 17 first.
    const double from = knobOffset();
    on_ = on;
    const ViewContext ctx = context();
    if (ctx.desktop.reduceMotion || ctx.still || !ctx.frameClock) {
        // Also ends a slide that was still running, so the knob rests at the new target and no
        // frames stay requested.
        slideStart_.reset();
        frames_.release();
    } else {
        slideStart_ = ctx.frameClock->now();
        slideFrom_ = from;
        frames_.want(ctx.frameClock);
        // The connection outlives the slide, so it must be unique; otherwise a second slide would
        // add another and `frame` would run twice per tick.
        connect(ctx.frameClock.get(), &FrameClock::frame, this, &OnboardingSwitch::frame, Qt::UniqueConnection);
    }
    update();
}

double OnboardingSwitch::knobOffset() const {
    const double target = on_ ? travel : 0;
    const auto clock = context().frameClock;
    if (!slideStart_ || !clock) return target;
    const double eased = Motion::progress(clock->now().secondsSinceReference,
                                          slideStart_->secondsSinceReference, slide, Motion::easeOut);
    return slideFrom_ + (target - slideFrom_) * eased;
}

void OnboardingSwitch::frame() {
    const auto clock = context().frameClock;
    if (slideStart_ && clock && clock->now() - *slideStart_ >= slide) {
        slideStart_.reset();
        frames_.release();
    }
    update();
}

AccessibleFacts OnboardingSwitch::accessibleFacts() const {
    return AccessibleFacts::forToggle(QString::fromStdString(label_), on_);
}

void OnboardingSwitch::paintControl(QPainter& painter) {
    const RoundedShape track = RoundedShape::capsule(control());
    if (on_) {
        OnboardingGlass::paintChosenFill(painter, track);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::white(0.16));
        painter.drawPath(track.path());
    }
    // The box is as wide as the track is high, so at full travel it ends at 17 + 25 = 42, the
    // track's width. The inset of 2 leaves a knob 21 across.
    const QRectF box(control().left() + knobOffset(), control().top(), trackHeight, trackHeight);
    const RoundedShape knob = RoundedShape::circle(box.adjusted(2, 2, -2, -2));
    SoftShadow::paint(painter, {knob.rect.translated(0, 1.5), knob.radius}, QColor::fromRgbF(0, 0, 0, 0.35), 2.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(on_ ? OnboardingStyle::ink() : QColor(Qt::white));
    painter.drawPath(knob.path());
}

} // namespace brevora
