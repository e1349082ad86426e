#pragma once

#include <functional>
#include <memory>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

class WriterClock;

// A worker thread that runs posted work one piece at a time, in order, with one timer slot whose wait runs on
// CLOCK_BOOTTIME, or on a manual clock in tests. It may be destroyed from inside its own work: the thread then
// finishes on its own.
class SerialQueue {
public:
    explicit SerialQueue(std::shared_ptr<WriterClock> clock = nullptr);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void post(std::function<void()> work);
    // Replaces any armed timer: the work is posted once the delay has passed.
    void arm(TimeInterval delay, std::function<void()> work);
    // The armed timer, if any, never posts its work.
    void disarm();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace brevora
