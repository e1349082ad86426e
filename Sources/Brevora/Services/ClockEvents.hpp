#pragma once

#include <functional>

namespace brevora {

// Changes of the wall clock that the application follows: the clock was set, the time zone changed, or a new
// calendar day began. Main thread only.
class ClockEvents {
public:
    enum class Change { clockSet, timeZone, newDay };

    virtual ~ClockEvents() = default;

    // Set by the owner before `start()`; a callback that reaches back into the owner holds it weakly.
    std::function<void(Change)> onChange;

    // Begins observing, once; a second call does nothing. Nothing is reported before it.
    void start() {
        if (started_) return;
        started_ = true;
        observe();
    }
    bool started() const { return started_; }

protected:
    virtual void observe() = 0;
    void report(Change change) {
        if (started_ && onChange) onChange(change);
    }

private:
    bool started_ = false;
};

} // namespace brevora
