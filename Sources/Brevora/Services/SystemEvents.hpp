#pragma once

#include <functional>
#include <memory>

#include "BrevoraCore/Day/MainExecutor.hpp"

namespace brevora {

// The moments when the user walks away from the desk or may be back, and waking from sleep, as three callbacks.
// Main thread only. Lock and unlock reach their callbacks one main-loop turn after the system told them; the
// other reports arrive at once. Waking is told only through `onWake`: unlocking after it is a report of its own.
class SystemEvents {
public:
    enum class Away { locked, asleep, displaysAsleep, sessionResigned };
    enum class Back { unlocked, displaysAwake, sessionActive };

    explicit SystemEvents(MainExecutor& mainExecutor);
    virtual ~SystemEvents();
    SystemEvents(const SystemEvents&) = delete;
    SystemEvents& operator=(const SystemEvents&) = delete;

    // Set by the owner before `start()`; a callback that reaches back into the owner holds it weakly. A report
    // that finds its callback unset is dropped.
    std::function<void(Away)> onAway;
    std::function<void(Back)> onBack;
    std::function<void()> onWake;
    // Set by the environment for its scheduler, whose timers stood still during the sleep; runs before `onWake`.
    std::function<void()> onWakeClocks;

    // Begins observing, once; a second call does nothing. Nothing is reported before it, and nothing stops it.
    void start();
    bool started() const { return started_; }

protected:
    virtual void observe() = 0;
    void report(Away reason);
    void report(Back reason);
    void reportWake();

private:
    MainExecutor& mainExecutor_;
    bool started_ = false;
    // A posted report finds the object through this, or finds it gone.
    std::shared_ptr<SystemEvents*> self_;
};

} // namespace brevora
