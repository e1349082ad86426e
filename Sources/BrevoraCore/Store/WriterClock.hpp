#pragma once

#include <cstdint>
#include <functional>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The timers of writers' queues, where a test moves them by hand; without one, a queue waits on the boot clock.
// One slot a queue, set anew or cleared; a timer set on a slot replaces the one it held.
class WriterClock {
public:
    virtual ~WriterClock() = default;
    virtual std::uint64_t newSlot() = 0;
    // `fire` hands the queue its work once `delay` has passed on this clock.
    virtual void set(std::uint64_t slot, TimeInterval delay, std::function<void()> fire) = 0;
    virtual void clear(std::uint64_t slot) = 0;
};

} // namespace brevora
