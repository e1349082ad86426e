#include "BrevoraCore/Store/SerialQueue.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "BrevoraCore/Store/ManualWriterClock.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {
constexpr double longestWait = 365.0 * 86400;
} // namespace

struct SerialQueue::Core {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    std::function<void()> timerWork;
    // Raised by every arm and disarm, so a manual timer taken out just before is not mistaken for the new one.
    std::uint64_t timerGeneration = 0;
    bool stopping = false;
    int timer = -1;
    int event = -1;
    std::shared_ptr<ManualWriterClock> manual;
    std::uint64_t slot = 0;

    ~Core() {
        if (timer >= 0) ::close(timer);
        if (event >= 0) ::close(event);
    }

    // With `mutex` held.
    void signal() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto bytes = ::write(event, &one, sizeof one);
    }

    void fire(std::uint64_t generation) {
        std::lock_guard lock(mutex);
        if (generation != timerGeneration || !timerWork) return;
        work.push_back(std::exchange(timerWork, nullptr));
        signal();
    }

    void run() {
        pollfd fds[2] = {{timer, POLLIN, 0}, {event, POLLIN, 0}};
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
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            std::uint64_t count = 0;
            if (fds[1].revents & POLLIN) [[maybe_unused]] const auto bytes = ::read(event, &count, sizeof count);
            if (fds[0].revents & POLLIN) {
                [[maybe_unused]] const auto bytes = ::read(timer, &count, sizeof count);
                std::lock_guard lock(mutex);
                if (timerWork) work.push_back(std::exchange(timerWork, nullptr));
            }
        }
    }
};

SerialQueue::SerialQueue(std::shared_ptr<ManualWriterClock> clock) : core_(std::make_shared<Core>()) {
    if (clock) {
        core_->slot = clock->newSlot();
        core_->manual = std::move(clock);
    }
    core_->timer = ::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    core_->event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (core_->timer < 0 || core_->event < 0) throw Error("Couldn't create a writer's queue");
    std::thread thread([core = core_] { core->run(); });
    thread.detach();
}

SerialQueue::~SerialQueue() {
    if (core_->manual) core_->manual->clear(core_->slot);
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
    core_->timerWork = nullptr;
    core_->work.clear();
    core_->signal();
}

void SerialQueue::post(std::function<void()> work) {
    std::lock_guard lock(core_->mutex);
    core_->work.push_back(std::move(work));
    core_->signal();
}

void SerialQueue::arm(TimeInterval delay, std::function<void()> work) {
    if (core_->manual) {
        std::uint64_t generation;
        {
            std::lock_guard lock(core_->mutex);
            core_->timerWork = std::move(work);
            generation = ++core_->timerGeneration;
        }
        core_->manual->set(core_->slot, delay, [core = std::weak_ptr<Core>(core_), generation] {
            if (const auto alive = core.lock()) alive->fire(generation);
        });
        return;
    }
    const double seconds = std::isnan(delay) ? 0 : std::clamp(delay, 0.0, longestWait);
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(seconds);
    spec.it_value.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
    std::lock_guard lock(core_->mutex);
    core_->timerWork = std::move(work);
    ::timerfd_settime(core_->timer, 0, &spec, nullptr);
}

void SerialQueue::disarm() {
    if (core_->manual) core_->manual->clear(core_->slot);
    std::function<void()> dropped;
    std::lock_guard lock(core_->mutex);
    dropped = std::exchange(core_->timerWork, nullptr);
    ++core_->timerGeneration;
    const itimerspec off{};
    ::timerfd_settime(core_->timer, 0, &off, nullptr);
}

} // namespace brevora
