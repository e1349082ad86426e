#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace brevora {

// Runs work on the main thread, one piece at a time, in the order posted. The application posts into its
// event loop; `QueuedMainExecutor` serves headless use and tests.
class MainExecutor {
public:
    virtual ~MainExecutor() = default;
    // Callable from any thread; the work runs later, never inside the call.
    virtual void post(std::function<void()> work) = 0;
};

// A queue that the thread acting as the main thread drains.
class QueuedMainExecutor final : public MainExecutor {
public:
    void post(std::function<void()> work) override;
    // Runs what is queued now, and what that work posts; returns how many pieces ran.
    std::size_t runPending();
    // Runs work as it arrives until `done` holds or the timeout passes; returns whether `done` holds.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> queue_;
};

} // namespace brevora
