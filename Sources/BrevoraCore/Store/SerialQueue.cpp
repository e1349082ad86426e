/*
 * Runs posted closures on a detached worker thread that shares ownership of a Core with the queue
 * object. Timer work waits in a single slot and, once due, moves to the back of the same work
 * list, so it never overtakes work posted earlier. Due times come from the boot clock timer or, if
 * a clock is given, from that clock. The Core's mutex guards the list, the slot, the generation
 * and the stop flag.
 */
#include "BrevoraCore/Store/SerialQueue.hpp"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "BrevoraCore/Store/WriterClock.hpp"
#include "BrevoraCore/Support/BootClockTimer.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

struct SerialQueue::Core {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    std::function<void()> timerWork;
    // Raised by every arm and disarm, so that a manual timer taken out just before is not taken for the new
    // one.
    std::uint64_t timerGeneration = 0;
    bool stopping = false;
    // Waited on by the worker: its expiry is the timer slot's on the boot clock, its wake a posted piece of
    // work.
    BootClockTimer timer;
    std::shared_ptr<WriterClock> manual;
    std::uint64_t slot = 0;

    void fire(std::uint64_t generation) {
        std::lock_guard lock(mutex);
        // With generation 4 already taken out by the clock and the slot armed again as 5, the late
        // fire(4) stops here and leaves the new work waiting.
        if (generation != timerGeneration || !timerWork) return;
        work.push_back(std::exchange(timerWork, nullptr));
        timer.wake();
    }

    void run() {
        for (;;) {
            std::function<void()> next;
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                if (!work.empty()) {
                    next = std::move(work.front());
                    work.pop_front();
                }
            }
            if (next) {
                next();
                next = nullptr; // released here, still on the worker thread
                continue;
            }
            const auto waited = timer.wait();
            if (waited.failed) return;
            if (waited.expired) {
                std::lock_guard lock(mutex);
                // The wait runs without the lock, so a disarm may have emptied the slot since the
                // expiry.
                if (timerWork) work.push_back(std::exchange(timerWork, nullptr));
            }
        }
    }
};

SerialQueue::SerialQueue(std::shared_ptr<WriterClock> clock) : core_(std::make_shared<Core>()) {
    if (clock) {
        core_->slot = clock->newSlot();
        core_->manual = std::move(clock);
    }
    try {
        // The thread holds its own reference, so the Core outlives the queue object. It is
        // detached because the destructor may run on this very thread, which cannot join itself.
        std::thread([core = core_] { core->run(); }).detach();
    } catch (const std::system_error& error) {
        throw Error(std::string("Couldn't start a writer's thread: ") + error.what());
    }
}

SerialQueue::~SerialQueue() {
    if (core_->manual) core_->manual->clear(core_->slot);
    std::lock_guard lock(core_->mutex);
    // Work not yet begun is dropped; a piece already running finishes, and the worker then sees
    // the flag and leaves its loop.
    core_->stopping = true;
    core_->timerWork = nullptr;
    core_->work.clear();
    core_->timer.wake();
}

void SerialQueue::post(std::function<void()> work) {
    std::lock_guard lock(core_->mutex);
    core_->work.push_back(std::move(work));
    core_->timer.wake();
}

void SerialQueue::arm(TimeInterval delay, std::function<void()> work) {
    std::uint64_t generation;
    {
        std::lock_guard lock(core_->mutex);
        core_->timerWork = std::move(work);
        generation = ++core_->timerGeneration;
        if (!core_->manual) {
            core_->timer.arm(delay);
            return;
        }
    }
    // Set after the mutex is released, since fire() takes that mutex. The weak reference keeps a
    // timer left in the clock from holding the Core alive.
    core_->manual->set(core_->slot, delay, [core = std::weak_ptr<Core>(core_), generation] {
        if (const auto alive = core.lock()) alive->fire(generation);
    });
}

void SerialQueue::disarm() {
    if (core_->manual) core_->manual->clear(core_->slot);
    // Declared before the lock, so the dropped work is destroyed once the mutex is free.
    std::function<void()> dropped;
    std::lock_guard lock(core_->mutex);
    dropped = std::exchange(core_->timerWork, nullptr);
    ++core_->timerGeneration;
    core_->timer.disarm();
}

} // namespace brevora
