#pragma once

#include "Brevora/Services/SystemEvents.hpp"

namespace brevora {

// Reports what a test tells it to, under the same rules.
class ManualSystemEvents final : public SystemEvents {
public:
    using SystemEvents::SystemEvents;
    void away(Away reason) { report(reason); }
    void back(Back reason) { report(reason); }
    void wake() { reportWake(); }

private:
    void observe() override {}
};

} // namespace brevora
