#pragma once

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// One wait on CLOCK_BOOTTIME that another thread can cut short. Suspend time counts toward the delay, and a
// delay that ended during a suspend ends at wake.
class BootClockWait {
public:
    BootClockWait();
    ~BootClockWait();
    BootClockWait(const BootClockWait&) = delete;
    BootClockWait& operator=(const BootClockWait&) = delete;

    // Sleeps for the delay (a moment for zero or less) unless woken; false when woken early.
    bool sleep(TimeInterval delay);
    // Callable from any thread, before or during `sleep`; once woken, every later `sleep` returns at once.
    void wake();

private:
    int timer_ = -1;
    int event_ = -1;
};

} // namespace brevora
