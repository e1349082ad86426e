#include "Brevora/MenuBar/CalloutGenerations.hpp"

#include <utility>

namespace brevora {

CalloutGenerations::Generation CalloutGenerations::open(std::function<void()> onClose) {
    closeCurrent();
    ++current_;
    isOpen_ = true;
    onClose_ = std::move(onClose);
    return current_;
}

bool CalloutGenerations::close(Generation generation) {
    if (!isOpen_ || generation != current_) return false;
    isOpen_ = false;
    // Taken before it runs: the action may open the next callout.
    auto action = std::exchange(onClose_, nullptr);
    if (action) action();
    return true;
}

} // namespace brevora
