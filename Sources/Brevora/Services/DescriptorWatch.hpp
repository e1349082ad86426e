#pragma once

#include <functional>
#include <memory>

namespace brevora {

// Tells its owner, on the main thread, while a descriptor has input to read; level-triggered, so input left
// unread is told again. Watching stops when the watch goes.
class DescriptorWatch {
public:
    virtual ~DescriptorWatch() = default;
};

// Starts watching a descriptor; `readable` runs on the main thread while it has input.
using WatchDescriptor =
    std::function<std::unique_ptr<DescriptorWatch>(int descriptor, std::function<void()> readable)>;

} // namespace brevora
