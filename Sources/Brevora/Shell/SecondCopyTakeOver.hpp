#pragma once

#include <functional>
#include <memory>

#include "BrevoraCore/Day/Scheduler.hpp"

namespace brevora {

// The wait of a copy that asked the running copy to quit: it looks every 0.1 s whether the old copy has gone
// and launches once it has; after 5 s on the boot clock, which no change of the wall clock stretches, it gives
// way instead. Main thread only.
class SecondCopyTakeOver {
public:
    static constexpr TimeInterval patience = 5;
    static constexpr TimeInterval pollInterval = 0.1;

    struct Steps {
        std::function<bool()> oldCopyGone;
        std::function<void()> launch;
        std::function<void()> giveWay;
    };

    SecondCopyTakeOver(Scheduler& scheduler, Steps steps);
    ~SecondCopyTakeOver();
    SecondCopyTakeOver(const SecondCopyTakeOver&) = delete;
    SecondCopyTakeOver& operator=(const SecondCopyTakeOver&) = delete;

    void start();

private:
    void poll();
    void end(bool gone);

    Scheduler& scheduler_;
    Steps steps_;
    bool ended_ = false;
    std::shared_ptr<ScheduledWork> deadline_;
    std::shared_ptr<ScheduledWork> next_;
    std::shared_ptr<SecondCopyTakeOver*> self_;
};

} // namespace brevora
