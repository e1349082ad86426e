/*
 * Pairs each want() a clock receives with one letGo(), so repeated calls for the same clock count
 * once.
 */
#include "Brevora/Widgets/FrameDemand.hpp"

#include "Brevora/Widgets/FrameClock.hpp"

namespace brevora {

void FrameDemand::want(const std::shared_ptr<FrameClock>& clock) {
    if (clock == clock_) return;
    release();
    if (!clock) return;
    clock_ = clock;
    clock->want();
}

void FrameDemand::release() {
    if (!clock_) return;
    clock_->letGo();
    clock_.reset();
}

} // namespace brevora
