/*
 * Runs scheduled work from a list as its clock is moved by hand, earliest due time first, with
 * each handle able to take its own entry out.
 */
#include "BrevoraCore/Day/ManualScheduler.hpp"

#include <algorithm>

namespace brevora {

std::shared_ptr<ScheduledWork> ManualScheduler::after(TimeInterval delay, std::function<void()> work) {
    const std::int64_t id = ++state_->nextID;
    auto handle = std::make_shared<ScheduledWork>([weak = std::weak_ptr<State>(state_), id] {
        if (const auto state = weak.lock())
            std::erase_if(state->entries, [id](const Entry& entry) { return entry.id == id; });
    });
    // The entry shares ownership of the handle, which thus lives while the work waits, even if the
    // caller drops it.
    state_->entries.push_back({id, state_->now + delay, std::move(work), handle});
    return handle;
}

void ManualScheduler::advance(TimeInterval duration) {
    // This copy keeps the state alive should a piece of work destroy the scheduler.
    const auto state = state_;
    const Date target = state->now + duration;
    for (;;) {
        // Searched afresh each round, since the work just run may have added or cancelled entries.
        auto next = state->entries.end();
        for (auto it = state->entries.begin(); it != state->entries.end(); ++it) {
            if (!(it->due <= target)) continue;
            if (next == state->entries.end() || it->due < next->due || (it->due == next->due && it->id < next->id))
                next = it;
        }
        if (next == state->entries.end()) break;
        Entry entry = std::move(*next);
        // Removed before it runs, because the work may change the vector and invalidate `next`.
        state->entries.erase(next);
        // Work that fell due while suspended runs late, and the clock never goes back.
        state->now = std::max(state->now, entry.due);
        entry.work();
    }
    state->now = target;
}

std::optional<Date> ManualScheduler::nextDue() const {
    std::optional<Date> earliest;
    for (const Entry& entry : state_->entries)
        if (!earliest || entry.due < *earliest) earliest = entry.due;
    return earliest;
}

} // namespace brevora
