/*
 * Holds a time moved by hand and one-shot timers, one per slot, under a single mutex. A timer is
 * stored with its absolute due time and a rising order number that settles ties. After each timer
 * it fires, advance searches the map afresh, so the fired work may set or clear timers.
 */
#include "BrevoraCore/Store/ManualWriterClock.hpp"

#include <cmath>
#include <utility>

namespace brevora {

void ManualWriterClock::advance(TimeInterval by) {
    std::unique_lock lock(mutex_);
    // A negative or non-finite step counts as 0. From 10, a step of 5 gives target 15: work fired
    // at 12 that sets a delay of 2 is due at 14, so it fires in this same call.
    const TimeInterval target = now_ + (std::isfinite(by) && by > 0 ? by : 0);
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due > target) continue;
            if (next == timers_.end() || std::pair(it->second.due, it->second.order) <
                                             std::pair(next->second.due, next->second.order))
                next = it;
        }
        if (next == timers_.end()) break;
        now_ = next->second.due;
        auto fire = std::move(next->second.fire);
        timers_.erase(next);
        // Fired without the lock: the queue's work may set this clock again.
        lock.unlock();
        if (fire) fire();
        fire = nullptr;
        lock.lock();
    }
    now_ = target;
}

TimeInterval ManualWriterClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t ManualWriterClock::waiting() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

std::uint64_t ManualWriterClock::newSlot() {
    std::lock_guard lock(mutex_);
    return ++slots_;
}

void ManualWriterClock::set(std::uint64_t slot, TimeInterval delay, std::function<void()> fire) {
    // Declared before the lock, so the old work is destroyed after the mutex is released; its
    // destructor may then call this clock.
    std::function<void()> replaced;
    std::lock_guard lock(mutex_);
    auto& timer = timers_[slot];
    replaced = std::move(timer.fire);
    timer = {now_ + (std::isfinite(delay) && delay > 0 ? delay : 0), ++order_, std::move(fire)};
}

void ManualWriterClock::clear(std::uint64_t slot) {
    std::function<void()> cleared;
    std::lock_guard lock(mutex_);
    const auto found = timers_.find(slot);
    if (found == timers_.end()) return;
    cleared = std::move(found->second.fire);
    timers_.erase(found);
}

} // namespace brevora
