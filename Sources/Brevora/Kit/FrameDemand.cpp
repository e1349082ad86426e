/*
 * Counts the holders of each clock in one shared table: the first `want` starts the clock and the
 * last `release` stops it.
 */
#include "Brevora/Kit/FrameDemand.hpp"

#include <map>

#include "Brevora/Kit/FrameClock.hpp"

namespace brevora {

namespace {

std::map<const FrameClock*, int>& demands() {
    static std::map<const FrameClock*, int> counts;
    return counts;
}

} // namespace

void FrameDemand::want(const std::shared_ptr<FrameClock>& clock) {
    // Asking again for the same clock counts once, so a single release still balances it.
    if (clock == clock_) return;
    release();
    if (!clock) return;
    clock_ = clock;
    if (demands()[clock.get()]++ == 0) clock->setRunning(true);
}

void FrameDemand::release() {
    if (!clock_) return;
    auto& counts = demands();
    if (--counts[clock_.get()] <= 0) {
        counts.erase(clock_.get());
        clock_->setRunning(false);
    }
    clock_.reset();
}

} // namespace brevora
