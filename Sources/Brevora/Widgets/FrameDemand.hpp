#pragma once

#include <memory>

namespace brevora {

class FrameClock;

// One view's wish for frames from a shared clock: the clock runs while any view wants frames and stops when the
// last lets go, so that nothing ticks while nothing moves. Letting go happens at the latest when the demand goes
// with its view. Main thread only.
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
