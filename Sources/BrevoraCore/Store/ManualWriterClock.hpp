#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The clock of writers' timers in tests: it stands still until it is advanced, and then fires every timer
// that fell due, in the order they fall due. A writer made with it never waits in real time, so a test of its
// timing depends on nothing but the order of its own steps.
class ManualWriterClock {
public:
    // Moves the clock on; each timer due by then hands its work to its queue before this returns.
    void advance(TimeInterval by);
    TimeInterval now() const;
    // How many timers wait to fire: one for each writer holding a change it has not begun to write.
    std::size_t waiting() const;

    // For the queues that time on this clock: one timer slot each, set anew or cleared.
    std::uint64_t newSlot();
    void set(std::uint64_t slot, TimeInterval delay, std::function<void()> fire);
    void clear(std::uint64_t slot);

private:
    struct Timer {
        TimeInterval due = 0;
        std::uint64_t order = 0;
        std::function<void()> fire;
    };
    mutable std::mutex mutex_;
    TimeInterval now_ = 0;
    std::uint64_t slots_ = 0, order_ = 0;
    std::map<std::uint64_t, Timer> timers_;
};

} // namespace brevora
