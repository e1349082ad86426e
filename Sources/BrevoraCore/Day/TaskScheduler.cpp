#include "BrevoraCore/Day/TaskScheduler.hpp"

#include <atomic>
#include <thread>

#include "BrevoraCore/Support/BootClockWait.hpp"

namespace brevora {

namespace {
struct Task {
    BootClockWait wait;
    std::atomic<bool> cancelled{false};
};
} // namespace

std::shared_ptr<ScheduledWork> TaskScheduler::after(TimeInterval delay, std::function<void()> work) {
    auto task = std::make_shared<Task>();
    std::thread([task, delay, main = main_, work = std::move(work)]() mutable {
        task->wait.sleep(delay);
        if (task->cancelled) return;
        // Tested again on the main thread, so a cancel made there after the wait still holds.
        main->post([task, work = std::move(work)] {
            if (!task->cancelled) work();
        });
    }).detach();
    return std::make_shared<ScheduledWork>([task] {
        task->cancelled = true;
        task->wait.wake();
    });
}

} // namespace brevora
