#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "BrevoraCore/Day/Scheduler.hpp"

namespace brevora {

// A clock that stands still until advanced by hand, then runs what fell due in due-time, then scheduling
// order. Main thread only.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(Date now) : state_(std::make_shared<State>()) { state_->now = now; }

    Date now() const override { return state_->now; }
    std::shared_ptr<ScheduledWork> after(TimeInterval delay, std::function<void()> work) override;
    // Runs every entry due at or before now + duration, work scheduled meanwhile included; `now` reads each
    // entry's due time while it runs and the target afterwards.
    void advance(TimeInterval duration);
    // Moves the clock on as a suspended computer's: nothing runs now, and what fell due meanwhile runs at the
    // next advance, at that moment.
    void suspend(TimeInterval duration) { state_->now = state_->now + duration; }
    // When the earliest waiting work falls due; none when nothing waits.
    std::optional<Date> nextDue() const;

private:
    struct Entry {
        std::int64_t id;
        Date due;
        std::function<void()> work;
        std::shared_ptr<ScheduledWork> handle;
    };
    struct State {
        Date now;
        std::vector<Entry> entries;
        std::int64_t nextID = 0;
    };
    // Handles reach the entries weakly, so cancelling after the scheduler is gone does nothing.
    std::shared_ptr<State> state_;
};

} // namespace brevora
