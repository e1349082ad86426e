#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "BrevoraCore/Day/Scheduler.hpp"

namespace brevora {

// Follows a copy by measuring what has arrived in its staging folder, 0.1 s after each measurement, so the copy
// itself stays one call. Main thread only; a measurement that ends after `cancel()` is not shown.
class CopyProgress {
public:
    // Measures on a worker and answers on the main thread with the bytes staged so far.
    using Measure = std::function<void(std::function<void(std::int64_t staged)> measured)>;

    // Nothing is shown while `total` is 0: the bar then jumps to 1 when the copy ends.
    CopyProgress(Scheduler& scheduler, Measure measure, std::int64_t total, std::function<void(double)> progress);
    ~CopyProgress() { cancel(); }
    CopyProgress(const CopyProgress&) = delete;
    CopyProgress& operator=(const CopyProgress&) = delete;

    void start();
    void cancel();

private:
    struct State;
    static void measure(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

} // namespace brevora
