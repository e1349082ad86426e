#pragma once

#include <functional>
#include <optional>

#include "BrevoraCore/Session/FocusStop.hpp"

namespace brevora {

// Which control, named by its focus stop, the pointer rests on. Never moves the keyboard focus. Main thread only.
class OverlayHover {
public:
    std::optional<FocusStop> stop() const { return stop_; }
    // Tells the observer only when the stop changes.
    void setStop(std::optional<FocusStop> stop) {
        if (stop == stop_) return;
        stop_ = stop;
        if (onChange) onChange();
    }

    // A leave clears only the control it names, so the late leave of one control never clears the hover of the
    // control the pointer has already reached.
    void pointer(bool inside, FocusStop over) {
        if (inside) {
            setStop(over);
        } else if (stop_ == over) {
            setStop(std::nullopt);
        }
    }

    std::function<void()> onChange;

private:
    std::optional<FocusStop> stop_;
};

} // namespace brevora
