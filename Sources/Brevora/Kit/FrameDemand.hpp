#pragma once

#include <memory>

namespace brevora {

class FrameClock;

// One onboarding piece's wish for frames from the window's shared clock: the clock runs while any piece wants
// frames and stops when the last lets go, so that nothing ticks while nothing moves. Main thread only.
class FrameDemand {
public:
    FrameDemand() = default;
    ~FrameDemand() { release(); }
    FrameDemand(const FrameDemand&) = delete;
    FrameDemand& operator=(const FrameDemand&) = delete;

    void want(const std::shared_ptr<FrameClock>& clock);
    void release();
    bool wanting() const { return clock_ != nullptr; }

private:
    std::shared_ptr<FrameClock> clock_;
};

} // namespace brevora
