#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "BrevoraCore/Day/Scheduler.hpp"
#include "BrevoraCore/Support/BootClockTimer.hpp"

namespace brevora {

// The application's scheduler on the Qt event loop of the thread that made it: one timer over a queue of waits,
// each due at a reading of the boot clock, so no wait costs a thread. Qt's timers run on a clock that stops while
// the computer sleeps; `systemDidWake()` reads the boot clock again, so a wait that ended during a suspend runs at
// wake and one that did not keeps only what is left of it. Waits due at the same moment run in the order they were
// asked for. Main thread only, handles included; work off the event loop uses `TaskScheduler`.
class QtScheduler final : public Scheduler {
public:
    // Seconds on a clock that counts through a suspend; replaced in tests to stage one.
    explicit QtScheduler(std::function<TimeInterval()> bootClock = BootClockTimer::now);
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    Date now() const override { return Date::now(); }
    std::shared_ptr<ScheduledWork> after(TimeInterval delay, std::function<void()> work) override;

    // The system is back from sleep: what fell due meanwhile runs on the loop's next turn.
    void systemDidWake();
    // Waits neither run nor cancelled.
    std::size_t pending() const;

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

} // namespace brevora
