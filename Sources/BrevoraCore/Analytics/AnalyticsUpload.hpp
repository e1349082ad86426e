#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace brevora {

// The handle of one upload loop of the analytics client. Main thread only.
class AnalyticsUpload {
public:
    explicit AnalyticsUpload(std::int64_t generation) : generation_(generation) {}

    // The client's erase count when the loop began; a loop of an older count does nothing more.
    std::int64_t generation() const { return generation_; }
    bool isCancelled() const { return cancelled_; }
    bool hasEnded() const { return ended_; }

    // Runs `work` once the loop has ended; at once when it has.
    void whenEnded(std::function<void()> work) {
        if (ended_)
            work();
        else
            waiting_.push_back(std::move(work));
    }

    void cancel() { cancelled_ = true; }
    void end() {
        if (ended_) return;
        ended_ = true;
        for (auto& work : std::exchange(waiting_, {}))
            work();
    }

private:
    std::int64_t generation_;
    bool cancelled_ = false;
    bool ended_ = false;
    std::vector<std::function<void()>> waiting_;
};

} // namespace brevora
