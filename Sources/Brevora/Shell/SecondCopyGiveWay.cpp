/*
 * Sends the one message to the running copy, then ends this process after a short pause.
 * `schedule` and a direct `send` meet in the `sent_` flag, so whichever comes first does the work.
 */
#include "Brevora/Shell/SecondCopyGiveWay.hpp"

namespace brevora {

SecondCopyGiveWay::SecondCopyGiveWay(Scheduler& scheduler, std::function<void()> tell,
                                     std::function<void()> exit)
    : scheduler_(scheduler), tell_(std::move(tell)), exit_(std::move(exit)),
      self_(std::make_shared<SecondCopyGiveWay*>(this)) {}

SecondCopyGiveWay::~SecondCopyGiveWay() {
    if (timer_) timer_->cancel();
    if (exitTimer_) exitTimer_->cancel();
}

void SecondCopyGiveWay::schedule(TimeInterval delay) {
    if (timer_) timer_->cancel();
    timer_ = scheduler_.after(delay, [self = std::weak_ptr(self_)] {
        if (const auto giveWay = self.lock()) (*giveWay)->send();
    });
}

void SecondCopyGiveWay::send() {
    if (sent_) return;
    // Set before `tell_` runs, so a `send` made from inside it returns at once.
    sent_ = true;
    tell_();
    exitTimer_ = scheduler_.after(0.2, [self = std::weak_ptr(self_)] {
        if (const auto giveWay = self.lock()) (*giveWay)->exit_();
    });
}

} // namespace brevora
