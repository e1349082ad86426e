#include "Brevora/Services/SystemEvents.hpp"

namespace brevora {

namespace {

// Lock and unlock come one main-loop turn later, through the main executor, and find the object gone or their
// callback unset then as now.
template <typename Reason>
void deliver(SystemEvents& events, std::function<void(Reason)> SystemEvents::*callback, Reason reason,
             bool nextTurn, MainExecutor& mainExecutor, const std::shared_ptr<SystemEvents*>& self) {
    if (!nextTurn) {
        if (events.*callback) (events.*callback)(reason);
        return;
    }
    mainExecutor.post([weak = std::weak_ptr(self), callback, reason] {
        if (const auto alive = weak.lock(); alive && (**alive).*callback) ((**alive).*callback)(reason);
    });
}

} // namespace

SystemEvents::SystemEvents(MainExecutor& mainExecutor)
    : mainExecutor_(mainExecutor), self_(std::make_shared<SystemEvents*>(this)) {}

SystemEvents::~SystemEvents() = default;

void SystemEvents::start() {
    if (started_) return;
    started_ = true;
    observe();
}

void SystemEvents::report(Away reason) {
    if (started_) deliver(*this, &SystemEvents::onAway, reason, reason == Away::locked, mainExecutor_, self_);
}

void SystemEvents::report(Back reason) {
    if (started_) deliver(*this, &SystemEvents::onBack, reason, reason == Back::unlocked, mainExecutor_, self_);
}

void SystemEvents::reportWake() {
    if (!started_) return;
    if (onWakeClocks) onWakeClocks();
    if (onWake) onWake();
}

} // namespace brevora
