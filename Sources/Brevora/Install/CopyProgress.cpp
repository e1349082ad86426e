/*
 * Runs a loop of measuring, reporting and waiting 0.1 s over one shared State. The object keeps
 * that state alive, while the stored callbacks hold it weakly. Cancelling or destroying the object
 * therefore ends the loop at the next callback.
 */
#include "Brevora/Install/CopyProgress.hpp"

#include <algorithm>

namespace brevora {

struct CopyProgress::State {
    Scheduler& scheduler;
    Measure measure;
    std::int64_t total;
    std::function<void(double)> progress;
    bool cancelled = false;
    std::shared_ptr<ScheduledWork> sleep;
};

CopyProgress::CopyProgress(Scheduler& scheduler, Measure measure, std::int64_t total,
                           std::function<void(double)> progress)
    : state_(std::make_shared<State>(State{scheduler, std::move(measure), total, std::move(progress), false, nullptr})) {}

void CopyProgress::start() { measure(state_); }

void CopyProgress::cancel() {
    state_->cancelled = true;
    if (state_->sleep) state_->sleep->cancel();
}

void CopyProgress::measure(const std::shared_ptr<State>& state) {
    if (state->cancelled) return;
    state->measure([weak = std::weak_ptr(state)](std::int64_t staged) {
        const auto state = weak.lock();
        if (!state || state->cancelled) return;
        // A total of 0 would divide by zero, so it skips the report but the measuring goes on; 150
        // staged of 100 shows 1.0.
        if (state->total > 0)
            state->progress(std::min(static_cast<double>(staged) / static_cast<double>(state->total), 1.0));
        state->sleep = state->scheduler.after(0.1, [weak] {
            if (const auto state = weak.lock()) measure(state);
        });
    });
}

} // namespace brevora
