/*
 * Drives a callback from a repeating timer that runs from construction on, passing it the injected
 * clock's time or, with no clock given, the wall clock's.
 */
#include "Brevora/Window/Timeline.hpp"

namespace brevora {

Timeline::Timeline(Clock clock, std::function<void(Date)> tick, QObject* parent)
    : QObject(parent), clock_(clock ? std::move(clock) : system()), tick_(std::move(tick)) {
    // QTimer counts in milliseconds, so 30 becomes 30000.
    timer_.setInterval(interval * 1000);
    connect(&timer_, &QTimer::timeout, this, &Timeline::fire);
    timer_.start();
}

void Timeline::fire() {
    if (tick_) tick_(clock_());
}

Timeline::Clock Timeline::system() {
    return [] { return Date::now(); };
}

} // namespace brevora
