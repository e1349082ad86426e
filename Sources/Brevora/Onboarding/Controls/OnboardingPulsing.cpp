/*
 * Fades its content by the time since a stored start, repainting from the frame clock while it
 * pulses. The conditions come from the view context and can change, so they are checked again at
 * construction, show and every paint.
 */
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"

#include "Brevora/Onboarding/Controls/OnboardingPulsing.hpp"

#include <QPainter>

#include "Brevora/Widgets/FrameClock.hpp"

namespace brevora {

OnboardingPulsing::OnboardingPulsing(bool pulsing, QWidget* parent) : OnboardingPiece(parent), pulsing_(pulsing) {
    refresh();
}

void OnboardingPulsing::setPulsing(bool pulsing) {
    pulsing_ = pulsing;
    refresh();
    update();
}

bool OnboardingPulsing::pulses() const {
    const ViewContext ctx = context();
    return pulsing_ && !ctx.desktop.reduceMotion && !ctx.still && ctx.frameClock;
}

double OnboardingPulsing::pulseOpacity() const {
    if (!pulses() || !start_) return 1;
    return OnboardingMotion::pulseOpacity(context().frameClock->now() - *start_);
}

void OnboardingPulsing::refresh() {
    const auto clock = context().frameClock;
    // Set once and then kept, so switching the pulse off and on does not restart its phase.
    if (clock && !start_) start_ = clock->now();
    if (!pulses()) {
        frames_.release();
        return;
    }
    frames_.want(clock);
    // Refreshing happens on every paint; the unique connection keeps the slot from being connected
    // again each time.
    connect(clock.get(), &FrameClock::frame, this, &OnboardingPulsing::frame, Qt::UniqueConnection);
}

void OnboardingPulsing::frame() {
    const auto clock = context().frameClock;
    // Repaints at most about 30 times a second; the tiny tolerance keeps rounding from dropping a
    // frame that is just due.
    if (!clock || clock->now() - lastFrame_ < 1.0 / 30 - 1e-9) return;
    lastFrame_ = clock->now();
    update();
}

void OnboardingPulsing::showEvent(QShowEvent* event) {
    refresh();
    OnboardingPiece::showEvent(event);
}

void OnboardingPulsing::paintPiece(QPainter& painter) {
    refresh();
    painter.setOpacity(painter.opacity() * pulseOpacity());
    paintContent(painter);
}

} // namespace brevora
