#include "BrevoraCore/Day/TaskScheduler.hpp"

#include <atomic>
#include <thread>

#include "BrevoraCore/Support/BootClockTimer.hpp"

namespace brevora {

namespace {
struct Task {
    BootClockTimer timer;
    std::atomic<bool> cancelled{false};
};
} // namespace

std::shared_ptr<ScheduledWork> TaskScheduler::after(TimeInterval delay, std::function<void()> work) {
    auto task = std::make_shared<Task>();
    std::thread([task, delay, main = main_, work = std::move(work)]() mutable {
        task->timer.arm(delay);
        task->timer.wait(); // until the delay has passed, or a cancel wakes it
        // Handed back even when cancelled: what the work holds (a Qt object, say) is released on the main
        // thread, never here. Tested there, so a cancel made there after the wait still holds.
        main->post([task, work = std::move(work)] {
            if (!task->cancelled) work();
        });
    }).detach();
    return std::make_shared<ScheduledWork>([task] {
        task->cancelled = true;
        task->timer.wake();
    });
}

} // namespace brevora
