#include "Brevora/Widgets/FrameClock.hpp"

#include <cmath>

namespace brevora {

FrameClock::FrameClock(std::shared_ptr<Scheduler> wall, Mode mode, QObject* parent)
    : QObject(parent), wall_(std::move(wall)), mode_(mode) {
    // Whole milliseconds, rounded up, so frames never come more often than 60 a second.
    timer_.setInterval(int(std::ceil(frameInterval * 1000)));
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameClock::deliver);
}

FrameClock::~FrameClock() {
    if (staged_) staged_->cancel();
}

void FrameClock::want() {
    if (demands_++ == 0) setRunning(true);
}

void FrameClock::letGo() {
    if (demands_ > 0 && --demands_ == 0) setRunning(false);
}

void FrameClock::setRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    if (mode_ == Mode::live) {
        if (running) {
            timer_.start();
        } else {
            timer_.stop();
        }
        return;
    }
    if (running) {
        scheduleStaged();
    } else if (staged_) {
        staged_->cancel();
        staged_.reset();
    }
}

void FrameClock::scheduleStaged() {
    // The work holds the clock through a guard: a clock destroyed first cancels it.
    staged_ = wall_->after(frameInterval, [this] {
        staged_.reset();
        if (!running_) return;
        scheduleStaged();
        deliver();
    });
}

void FrameClock::deliver() {
    ++frames_;
    Q_EMIT frame();
}

} // namespace brevora
