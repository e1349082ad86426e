#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "BrevoraCore/Store/WriterClock.hpp"

namespace brevora {

// The clock of writers' timers in tests: it stands still until it is advanced, and then fires every timer
// that fell due, in the order they fall due. A writer made with it never waits in real time, so a test of its
// timing depends on nothing but the order of its own steps.
class ManualWriterClock final : public WriterClock {
public:
    // Moves the clock on; each timer due by then hands its work to its queue before this returns.
    void advance(TimeInterval by) {
        std::unique_lock lock(mutex_);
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
    TimeInterval now() const {
        std::lock_guard lock(mutex_);
        return now_;
    }
    // How many timers wait to fire: one for each writer holding a change it has not begun to write.
    std::size_t waiting() const {
        std::lock_guard lock(mutex_);
        return timers_.size();
    }

    std::uint64_t newSlot() override {
        std::lock_guard lock(mutex_);
        return ++slots_;
    }
    void set(std::uint64_t slot, TimeInterval delay, std::function<void()> fire) override {
        std::function<void()> replaced;
        std::lock_guard lock(mutex_);
        auto& timer = timers_[slot];
        replaced = std::move(timer.fire);
        timer = {now_ + (std::isfinite(delay) && delay > 0 ? delay : 0), ++order_, std::move(fire)};
    }
    void clear(std::uint64_t slot) override {
        std::function<void()> cleared;
        std::lock_guard lock(mutex_);
        const auto found = timers_.find(slot);
        if (found == timers_.end()) return;
        cleared = std::move(found->second.fire);
        timers_.erase(found);
    }

private:
    struct Timer {
        TimeInterval due = 0;
        std::uint64_t order = 0;
        std::function<void()> fire;
    };
    mutable std::mutex mutex_;
    TimeInterval now_ = 0;
    std::uint64_t slots_ = 0, order_ = 0;
    std::map<std::uint64_t, Timer> timers_;
};

} // namespace brevora
