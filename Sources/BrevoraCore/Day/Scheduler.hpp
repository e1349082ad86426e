#pragma once

#include <functional>
#include <memory>

#include "BrevoraCore/Day/ScheduledWork.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// A clock that tells the time and runs main-thread work after a delay.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual Date now() const = 0;
    // The work never runs inside this call, even for a zero delay.
    virtual std::shared_ptr<ScheduledWork> after(TimeInterval delay, std::function<void()> work) = 0;
};

} // namespace brevora
