#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "BrevoraCore/Day/MainExecutor.hpp"

namespace brevora {

// A main queue that the test's thread drains by hand, acting as the main thread.
class QueuedMainExecutor final : public MainExecutor {
public:
    void post(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        arrived_.notify_all();
    }

    // Runs what is queued now, and what that work posts; returns how many pieces ran.
    std::size_t runPending() {
        std::size_t count = 0;
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return count;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
            ++count;
        }
    }

    // Runs work as it arrives until `done` holds or the timeout passes; returns whether `done` holds.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            runPending();
            if (done()) return true;
            std::unique_lock lock(mutex_);
            if (!arrived_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return done();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> queue_;
};

} // namespace brevora
