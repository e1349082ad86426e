/*
 * Fades a window with a child object that sets the opacity at each clock frame and deletes itself
 * at the end. Being a child of the window is also how stop() finds a running fade.
 */
#include "Brevora/Onboarding/HandOff/WindowFade.hpp"

#include <QWidget>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/WindowOpacity.hpp"

namespace brevora {

void WindowFade::start(QWidget& window, const std::shared_ptr<FrameClock>& clock, double from, double to,
                       double duration, Motion::Curve curve) {
    stop(window);
    auto* fade = new WindowFade(window, clock, from, to, duration, curve);
    // Applies the starting opacity at once instead of waiting for the clock's next frame.
    fade->frame();
}

void WindowFade::stop(QWidget& window) {
    // Deletes immediately, so no later frame of the old fade can overwrite an opacity set after
    // this call.
    for (WindowFade* fade : window.findChildren<WindowFade*>(Qt::FindDirectChildrenOnly)) delete fade;
}

WindowFade::WindowFade(QWidget& window, std::shared_ptr<FrameClock> clock, double from, double to, double duration,
                       Motion::Curve curve)
    : QObject(&window), window_(&window), clock_(std::move(clock)), from_(from), to_(to), duration_(duration),
      curve_(curve), startedAt_(clock_->now()) {
    connect(clock_.get(), &FrameClock::frame, this, &WindowFade::frame);
    frames_.want(clock_);
}

void WindowFade::frame() {
    const double progress = Motion::clamp((clock_->now() - startedAt_) / duration_);
    if (window_) WindowOpacity::set(*window_, from_ + (to_ - from_) * curve_(progress));
    // Deferred because this runs inside the clock's signal, or inside start(), which still holds
    // the pointer.
    if (progress >= 1) deleteLater();
    if (progress >= 1) frames_.release();
}

} // namespace brevora
