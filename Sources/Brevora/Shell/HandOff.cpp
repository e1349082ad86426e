/*
 * Runs `tell_` at most once, at once through `send` or later through `schedule`, and runs `exit_`
 * 0.2 s after it.
 */
#include "Brevora/Shell/HandOff.hpp"

namespace brevora {

HandOff::HandOff(Scheduler& scheduler, std::function<void()> tell, std::function<void()> exit)
    : scheduler_(scheduler), tell_(std::move(tell)), exit_(std::move(exit)), self_(std::make_shared<HandOff*>(this)) {}

HandOff::~HandOff() {
    if (timer_) timer_->cancel();
    if (exitTimer_) exitTimer_->cancel();
}

void HandOff::schedule(TimeInterval delay) {
    if (timer_) timer_->cancel();
    // The work holds a weak pointer to `self_`, so a timer that fires after this object has gone
    // does nothing.
    timer_ = scheduler_.after(delay, [self = std::weak_ptr(self_)] {
        if (const auto handOff = self.lock()) (*handOff)->send();
    });
}

void HandOff::send() {
    if (sent_) return;
    sent_ = true;
    tell_();
    exitTimer_ = scheduler_.after(0.2, [self = std::weak_ptr(self_)] {
        if (const auto handOff = self.lock()) (*handOff)->exit_();
    });
}

} // namespace brevora
