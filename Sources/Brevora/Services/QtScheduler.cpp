#include "Brevora/Services/QtScheduler.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include <QTimer>

namespace brevora {

namespace {

// Qt takes whole milliseconds in an int; a longer wait is re-armed when the timer comes back early.
constexpr TimeInterval longestArm = 3600;

struct Key {
    TimeInterval due;
    std::uint64_t order;
    auto operator<=>(const Key&) const = default;
};

} // namespace

struct QtScheduler::Queue {
    std::function<TimeInterval()> bootClock;
    std::map<Key, std::function<void()>> waits;
    std::uint64_t asked = 0;
    QTimer timer;

    void arm() {
        if (waits.empty()) {
            timer.stop();
            return;
        }
        const TimeInterval left = std::clamp(waits.begin()->first.due - bootClock(), 0.0, longestArm);
        // Rounded up: the timer never comes back before the wait is due.
        timer.start(static_cast<int>(std::ceil(left * 1000)));
    }

    void runDue() {
        const TimeInterval at = bootClock();
        // Work asked for while these run waits for a later turn, even at a zero delay.
        const std::uint64_t before = asked;
        auto it = waits.begin();
        while (it != waits.end() && it->first.due <= at) {
            if (it->first.order >= before) {
                ++it;
                continue;
            }
            auto work = std::move(it->second);
            waits.erase(it);
            work();
            // The work may have cancelled or asked for others.
            it = waits.begin();
        }
        arm();
    }
};

QtScheduler::QtScheduler(std::function<TimeInterval()> bootClock) : queue_(std::make_shared<Queue>()) {
    queue_->bootClock = std::move(bootClock);
    queue_->timer.setSingleShot(true);
    queue_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&queue_->timer, &QTimer::timeout, [weak = std::weak_ptr(queue_)] {
        // Held while the work runs: a work that lets go of the scheduler does not pull the queue from under it.
        if (const auto queue = weak.lock()) queue->runDue();
    });
}

QtScheduler::~QtScheduler() = default;

std::shared_ptr<ScheduledWork> QtScheduler::after(TimeInterval delay, std::function<void()> work) {
    const Key key{queue_->bootClock() + std::max(0.0, delay), queue_->asked++};
    queue_->waits.emplace(key, std::move(work));
    if (queue_->waits.begin()->first == key) queue_->arm();
    return std::make_shared<ScheduledWork>([weak = std::weak_ptr(queue_), key] {
        if (const auto queue = weak.lock()) queue->waits.erase(key);
    });
}

void QtScheduler::systemDidWake() { queue_->arm(); }

std::size_t QtScheduler::pending() const { return queue_->waits.size(); }

} // namespace brevora
