/*
 * Lets a thread sleep until a deadline on the boot clock, which also counts time spent suspended,
 * or until another thread wakes it. arm() and disarm() set a timer descriptor, wake() signals an
 * event descriptor, and wait() polls both.
 */
#include "BrevoraCore/Support/BootClockTimer.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

#include <poll.h>
#include <time.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {
// Longer waits are cut to this; no timer of the application comes near it.
constexpr double longestWait = 365.0 * 86400;
} // namespace

TimeInterval BootClockTimer::now() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return TimeInterval(now.tv_sec) + TimeInterval(now.tv_nsec) / 1e9;
}

BootClockTimer::BootClockTimer() {
    // Non-blocking: a timer set anew between the wake-up and the read must not block the read.
    timer_ = ::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    event_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (timer_ < 0 || event_ < 0) {
        // The destructor doesn't run when the constructor throws, so whichever descriptor was
        // opened is closed here.
        if (timer_ >= 0) ::close(timer_);
        if (event_ >= 0) ::close(event_);
        throw Error("Couldn't create a timer on the boot clock");
    }
}

BootClockTimer::~BootClockTimer() {
    ::close(timer_);
    ::close(event_);
}

void BootClockTimer::arm(TimeInterval delay) {
    // Clamped before any integer conversion.
    const double seconds = std::isnan(delay) ? 0 : std::clamp(delay, 0.0, longestWait);
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(seconds);
    // The fraction becomes nanoseconds: 2.5 gives 2 seconds and 500000000 nanoseconds.
    spec.it_value.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1; // zero would disarm
    ::timerfd_settime(timer_, 0, &spec, nullptr);
}

void BootClockTimer::disarm() {
    const itimerspec off{};
    ::timerfd_settime(timer_, 0, &off, nullptr);
}

// The event's counter keeps the signal, so a wake before wait() isn't lost, and several before one
// read merge into one.
void BootClockTimer::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto bytes = ::write(event_, &one, sizeof one);
}

BootClockTimer::Waited BootClockTimer::wait() {
    pollfd fds[2] = {{timer_, POLLIN, 0}, {event_, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return {false, false, true};
        Waited waited;
        std::uint64_t count = 0;
        // Reading also resets the descriptor. If the timer was set anew meanwhile, the read fails,
        // expired stays false and, without a wake, the loop polls again.
        if (fds[0].revents & POLLIN) waited.expired = ::read(timer_, &count, sizeof count) == sizeof count;
        if (fds[1].revents & POLLIN) waited.woken = ::read(event_, &count, sizeof count) == sizeof count;
        if (waited.expired || waited.woken) return waited;
    }
}

} // namespace brevora
