#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Brevora/Services/DescriptorWatch.hpp"

namespace brevora {

// Watches that fire only when a test fires them.
class ManualDescriptorWatches {
public:
    WatchDescriptor watcher() {
        return [state = state_](int descriptor, std::function<void()> readable) -> std::unique_ptr<DescriptorWatch> {
            auto watch = std::make_unique<Watch>(state, descriptor, std::move(readable));
            state->watches.push_back(watch.get());
            return watch;
        };
    }
    // The descriptors watched now, in the order the watches began.
    std::vector<int> descriptors() const {
        std::vector<int> result;
        for (const auto* watch : state_->watches) result.push_back(watch->descriptor);
        return result;
    }
    // Tells every live watch its descriptor is readable.
    void fire() {
        const auto watches = state_->watches;
        for (auto* watch : watches)
            // A watch that went meanwhile is skipped.
            if (std::find(state_->watches.begin(), state_->watches.end(), watch) != state_->watches.end())
                watch->readable();
    }

private:
    struct Watch;
    struct State {
        std::vector<Watch*> watches;
    };
    struct Watch final : DescriptorWatch {
        Watch(std::shared_ptr<State> state, int descriptor, std::function<void()> readable)
            : state(std::move(state)), descriptor(descriptor), readable(std::move(readable)) {}
        ~Watch() override { std::erase(state->watches, this); }
        std::shared_ptr<State> state;
        int descriptor;
        std::function<void()> readable;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace brevora
