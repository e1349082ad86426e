#pragma once

#include <functional>
#include <memory>

#include "BrevoraCore/Day/Scheduler.hpp"

namespace brevora {

// A copy that gives way tells the running copy to show itself, once, and then ends without the quit sequence:
// it has no model to save. Main thread only.
class SecondCopyGiveWay {
public:
    // `tell` reaches the running copy; `exit` ends the process with status 0.
    SecondCopyGiveWay(Scheduler& scheduler, std::function<void()> tell, std::function<void()> exit);
    ~SecondCopyGiveWay();
    SecondCopyGiveWay(const SecondCopyGiveWay&) = delete;
    SecondCopyGiveWay& operator=(const SecondCopyGiveWay&) = delete;

    // Sends after the delay, in place of a send scheduled before.
    void schedule(TimeInterval delay);
    // Tells the running copy and exits 0.2 s later; a second send does nothing.
    void send();
    bool sent() const { return sent_; }

private:
    Scheduler& scheduler_;
    std::function<void()> tell_;
    std::function<void()> exit_;
    bool sent_ = false;
    std::shared_ptr<ScheduledWork> timer_;
    std::shared_ptr<ScheduledWork> exitTimer_;
    // Scheduled work reaches this object only while it lives.
    std::shared_ptr<SecondCopyGiveWay*> self_;
};

} // namespace brevora
