#pragma once

#include <functional>

namespace brevora {

// The handle of delayed work. Only `cancel()` stops the work: dropping the handle does not.
class ScheduledWork {
public:
    explicit ScheduledWork(std::function<void()> onCancel) : onCancel_(std::move(onCancel)) {}
    ScheduledWork(const ScheduledWork&) = delete;
    ScheduledWork& operator=(const ScheduledWork&) = delete;

    // The flag is set before the hook runs, so the hook sees the work as cancelled; a second call does nothing.
    void cancel() {
        if (cancelled_) return;
        cancelled_ = true;
        auto hook = std::move(onCancel_);
        onCancel_ = nullptr;
        if (hook) hook();
    }
    bool isCancelled() const { return cancelled_; }

private:
    std::function<void()> onCancel_;
    bool cancelled_ = false;
};

} // namespace brevora
