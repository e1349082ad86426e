#pragma once

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// A timer on CLOCK_BOOTTIME, the one clock of the core's delays: it keeps counting while the computer sleeps
// (a delay that ended during a suspend ends at wake) and ignores changes of the wall clock. One thread waits
// on it; any thread may set it, clear it or wake the waiter.
class BootClockTimer {
public:
    // Throws `Error` when the system gives no timer.
    BootClockTimer();
    ~BootClockTimer();
    BootClockTimer(const BootClockTimer&) = delete;
    BootClockTimer& operator=(const BootClockTimer&) = delete;

    // Seconds on the same clock, from an arbitrary start: for measuring spans that may cross a suspend.
    static TimeInterval now();

    // Replaces any setting: the timer expires once, `delay` from now (a moment for zero or less).
    void arm(TimeInterval delay);
    void disarm();
    // Ends the wait in progress, or else the next one, at once.
    void wake();

    struct Waited {
        bool expired = false;
        bool woken = false;
        bool failed = false; // the system would not wait
    };
    // Until the timer expires or the waiter is woken; takes both up.
    Waited wait();

private:
    int timer_ = -1;
    int event_ = -1;
};

} // namespace brevora
