#pragma once

#include <cstdint>
#include <functional>

namespace brevora {

// Which callout is the current one, so that the late close of one replaced by another (a closing fade, a
// notification service's answer) cannot close the new one. Each showing gets a new generation; the close action of
// a generation runs exactly once: when it is clicked away, times out, is closed from outside or is replaced. Pure.
class CalloutGenerations {
public:
    using Generation = std::uint64_t;

    // Closes the current callout, if one is open, and opens the next generation with its close action.
    Generation open(std::function<void()> onClose);
    // Closes `generation` when it is the open one: forgets its action and then runs it. A generation closed
    // before, or replaced, is left alone; true when it was the open one.
    bool close(Generation generation);
    // Closes the open one, if any.
    bool closeCurrent() { return isOpen_ && close(current_); }

    bool isOpen() const { return isOpen_; }
    // The latest generation, open or not; 0 before the first.
    Generation current() const { return current_; }

private:
    Generation current_ = 0;
    bool isOpen_ = false;
    std::function<void()> onClose_;
};

} // namespace brevora
