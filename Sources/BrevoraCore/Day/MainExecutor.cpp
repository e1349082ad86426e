/*
 * Collects work in a locked queue and runs it in order on the thread that drains it, either once
 * through or until a condition or deadline is met.
 */
#include "BrevoraCore/Day/MainExecutor.hpp"

namespace brevora {

void QueuedMainExecutor::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    arrived_.notify_all();
}

std::size_t QueuedMainExecutor::runPending() {
    std::size_t count = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return count;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs outside the lock, so the work may post more, which this same loop then picks up.
        work();
        ++count;
    }
}

bool QueuedMainExecutor::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runPending();
        if (done()) return true;
        std::unique_lock lock(mutex_);
        // Work posted since the drain is seen at once, because the queue is checked before
        // waiting.
        if (!arrived_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return done();
    }
}

} // namespace brevora
