/*
 * Polls for the old copy's end under one deadline, and leaves through `end`, which runs either
 * `launch` or `giveWay`, once.
 */
#include "Brevora/Shell/SecondCopyTakeOver.hpp"

namespace brevora {

SecondCopyTakeOver::SecondCopyTakeOver(Scheduler& scheduler, Steps steps)
    : scheduler_(scheduler), steps_(std::move(steps)), self_(std::make_shared<SecondCopyTakeOver*>(this)) {}

SecondCopyTakeOver::~SecondCopyTakeOver() {
    if (deadline_) deadline_->cancel();
    if (next_) next_->cancel();
}

void SecondCopyTakeOver::start() {
    // The deadline takes a last look, so a copy that left since the latest poll still leads to a
    // launch.
    deadline_ = scheduler_.after(patience, [self = std::weak_ptr(self_)] {
        if (const auto takeOver = self.lock()) (*takeOver)->end((*takeOver)->steps_.oldCopyGone());
    });
    // Must follow the deadline: the first poll may end the wait at once, and `end` cancels
    // `deadline_` without a null test.
    poll();
}

void SecondCopyTakeOver::poll() {
    if (ended_) return;
    if (steps_.oldCopyGone()) {
        end(true);
        return;
    }
    next_ = scheduler_.after(pollInterval, [self = std::weak_ptr(self_)] {
        if (const auto takeOver = self.lock()) (*takeOver)->poll();
    });
}

void SecondCopyTakeOver::end(bool gone) {
    if (ended_) return;
    ended_ = true;
    deadline_->cancel();
    if (next_) next_->cancel();
    if (gone) {
        steps_.launch();
    } else {
        steps_.giveWay();
    }
}

} // namespace brevora
