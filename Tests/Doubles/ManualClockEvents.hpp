#pragma once

#include "Brevora/Services/ClockEvents.hpp"

namespace brevora {

// Reports what a test tells it to.
class ManualClockEvents final : public ClockEvents {
public:
    void change(Change change) { report(change); }

private:
    void observe() override {}
};

} // namespace brevora
