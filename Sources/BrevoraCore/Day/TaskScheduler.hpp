#pragma once

#include <memory>

#include "BrevoraCore/Day/MainExecutor.hpp"
#include "BrevoraCore/Day/Scheduler.hpp"

namespace brevora {

// Real time: each wait sleeps on CLOCK_BOOTTIME, which keeps counting while the computer sleeps and ignores
// changes of the wall clock, then runs its work on the main thread unless cancelled by then.
class TaskScheduler final : public Scheduler {
public:
    explicit TaskScheduler(std::shared_ptr<MainExecutor> main) : main_(std::move(main)) {}

    Date now() const override { return Date::now(); }
    std::shared_ptr<ScheduledWork> after(TimeInterval delay, std::function<void()> work) override;

private:
    std::shared_ptr<MainExecutor> main_;
};

} // namespace brevora
